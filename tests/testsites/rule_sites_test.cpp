// The rule-only sites: their addresses answer, their chapter lists and chapters chain from page
// to page and end as each site ends them, their searches decode the key in their own charset,
// the JSON API parses, their novels keep what GBK lacks, and their book-source files carry the
// stand-in's address. The pages are read with libxml2 and nlohmann-json, never with the
// program's rule engine.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <optional>

#include "net/encoding.h"
#include "net/http.h"
#include "net/page_fetcher.h"
#include "tests/support/scratch_folder.h"
#include "tests/testsites/html_query.h"
#include "tests/testsites/shared_stand_in.h"
#include "testsites/rule_site_table.h"
#include "testsites/rule_source_files.h"

namespace vazoz::testsites {
namespace {

using Json = nlohmann::json;

struct Answer {
    int status = 0;
    std::string contentType;
    std::string body;
};

// A GET, or with `form` a POST of that form body.
Answer Ask(const std::string& url, std::optional<std::string> form = std::nullopt) {
    HttpOptions options;
    if (form) {
        options.method = HttpMethod::kPost;
        options.postBytes = ToBytes(*form);
    }
    Answer answer;
    answer.body = HttpRequestBytes(url, options).raw;
    const std::string& headers = options.responseHeaders;
    if (headers.size() > 12) {
        answer.status = std::stoi(headers.substr(9, 3));
    }
    const std::string label = "Content-Type: ";
    const std::size_t type = headers.find(label);
    if (type != std::string::npos) {
        const std::size_t from = type + label.size();
        answer.contentType = headers.substr(from, headers.find("\r\n", from) - from);
    }
    return answer;
}

const RuleNovelInfo& Novel(int index) {
    const RuleNovelInfo* novel = SharedStandIn().RuleNovel(index);
    if (novel == nullptr) {
        throw std::logic_error("no rule novel " + std::to_string(index));
    }
    return *novel;
}

const RuleNovelInfo& TrickyNovel() {
    return Novel(SharedStandIn().Novel(HardCase::TrickyChaptersA).index);
}

constexpr int kEmojiNovel = kRuleOnlyFirstIndex + 1;  // "星河🌙旅人"

bool GbkHolds(const std::string& utf8) {
    return GbkToUtf8(Utf8ToGbk(utf8)) == utf8;
}

// The text of a line as a reader trims it: ASCII blanks and full-width spaces off both ends.
std::string Trimmed(std::string line) {
    const std::string fullWidth = "　";
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) {
            line.erase(0, 1);
            trimmed = true;
        }
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) {
            line.pop_back();
            trimmed = true;
        }
        if (line.rfind(fullWidth, 0) == 0) {
            line.erase(0, fullWidth.size());
            trimmed = true;
        }
    }
    return line;
}

// --- Every kind of address answers ---------------------------------------------------------

struct RouteCase {
    const char* name;
    std::function<std::string(StandIn&)> url;
    int status;
    const char* contentType;
    std::optional<std::string> form = std::nullopt;  // a POST of this body
};

class RuleSiteRoutes : public testing::TestWithParam<RouteCase> {};

TEST_P(RuleSiteRoutes, AnswerWithTheirStatusAndKind) {
    StandIn& sites = SharedStandIn();
    const Answer answer = Ask(GetParam().url(sites), GetParam().form);
    EXPECT_EQ(answer.status, GetParam().status);
    EXPECT_EQ(answer.contentType, GetParam().contentType);
    const std::string type = answer.contentType;
    if (type.rfind("application/json", 0) == 0) {
        EXPECT_TRUE(Json::accept(answer.body)) << answer.body;
    } else if (type.rfind("text/html", 0) == 0) {
        EXPECT_FALSE(HtmlQuery(answer.body).First("//title").empty());
    } else {
        EXPECT_FALSE(answer.body.empty());
    }
}

std::string Base(StandIn& sites) {
    return sites.BaseUrl();
}

RuleChapterInfo ChapterOf(StandIn& sites, RuleSite site, int number) {
    return sites.RuleChapter(site, sites.RuleNovels().front(), number);
}

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kJson = "application/json; charset=utf-8";

INSTANTIATE_TEST_SUITE_P(
    Addresses, RuleSiteRoutes,
    testing::Values(
        RouteCase{"BookPage",
                  [](StandIn& s) { return s.RuleBookUrl(RuleSite::Shuhai, s.RuleNovels()[0]); },
                  200, kHtml},
        RouteCase{
            "LastListPage",
            [](StandIn& s) { return s.RuleTocUrls(RuleSite::Songfeng, s.RuleNovels()[0]).back(); },
            200, kHtml},
        RouteCase{"ChaptersLastPage",
                  [](StandIn& s) { return ChapterOf(s, RuleSite::Yunqi, 1).pageUrls.back(); }, 200,
                  kHtml},
        RouteCase{"ListPagePastTheEnd",
                  [](StandIn& s) { return Base(s) + "/shuhai/book/0/index_4.html"; }, 404, kHtml},
        RouteCase{"FirstPageUnderANumber",
                  [](StandIn& s) {
                      std::string url = ChapterOf(s, RuleSite::Shuhai, 2).pageUrls[1];
                      return url.replace(url.size() - 7, 2, "_1");
                  },
                  404, kHtml},
        RouteCase{"ThirdPageOfATwoPageChapter",
                  [](StandIn& s) {
                      std::string url = ChapterOf(s, RuleSite::Shuhai, 2).pageUrls[1];
                      return url.replace(url.size() - 7, 2, "_3");
                  },
                  404, kHtml},
        RouteCase{"UnknownBook", [](StandIn& s) { return Base(s) + "/yunqi/book/8999/"; }, 404,
                  kHtml},
        RouteCase{"Cover", [](StandIn& s) { return Base(s) + "/songfeng/cover/9000.jpg"; }, 200,
                  "image/jpeg"},
        RouteCase{"CoverOfAnotherKind", [](StandIn& s) { return Base(s) + "/yunqi/cover/1.jpg"; },
                  404, kHtml},
        RouteCase{"PostSearchTakenByGet",
                  [](StandIn& s) { return Base(s) + "/shuhai/search.php?searchkey=x"; }, 405,
                  kHtml},
        RouteCase{"FailingSearch", [](StandIn& s) { return Base(s) + "/duanqiao/search.php"; }, 500,
                  kHtml, "searchkey=%BE%C5"},
        RouteCase{
            "FailingSitesBookPage",
            [](StandIn& s) { return s.RuleBookUrl(RuleSite::SearchFails, s.RuleNovels()[0]); }, 200,
            kHtml},
        RouteCase{"ApiBook",
                  [](StandIn& s) { return s.RuleBookUrl(RuleSite::Shiguang, s.RuleNovels()[0]); },
                  200, kJson},
        RouteCase{
            "ApiToc",
            [](StandIn& s) { return s.RuleTocUrls(RuleSite::Shiguang, s.RuleNovels()[0]).front(); },
            200, kJson},
        RouteCase{"ApiChapter",
                  [](StandIn& s) { return ChapterOf(s, RuleSite::Shiguang, 3).pageUrls[0]; }, 200,
                  kJson},
        RouteCase{"ApiUnknownBook",
                  [](StandIn& s) { return Base(s) + "/shiguang/api/book?id=77777"; }, 404, kJson},
        RouteCase{"ApiUnknownChapter",
                  [](StandIn& s) { return Base(s) + "/shiguang/api/chapter?book=0&chapter=1"; },
                  404, kJson},
        RouteCase{"ApiUnknownCall", [](StandIn& s) { return Base(s) + "/shiguang/api/rank"; }, 404,
                  kJson}),
    [](const testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

// --- Chapter lists over several pages ------------------------------------------------------

struct HtmlSiteCase {
    const char* name;
    RuleSite site;
    ListEnd end;           // how the site's list ends
    ContentStyle content;  // how its chapter text is laid out
    bool listOnBookPage;
};

class RuleSiteLists : public testing::TestWithParam<HtmlSiteCase> {};

TEST_P(RuleSiteLists, ChainByTheirNextLinksAndEndAsTheSiteEndsThem) {
    StandIn& sites = SharedStandIn();
    const HtmlSiteCase& c = GetParam();
    for (const RuleNovelInfo* novel : {&sites.RuleNovels().front(), &Novel(kEmojiNovel)}) {
        SCOPED_TRACE(novel->title);
        const std::string book = sites.RuleBookUrl(c.site, *novel);
        std::string page =
            c.listOnBookPage
                ? book
                : Resolve(book, HtmlQuery(Ask(book).body).First("//a[@class='toc-link']/@href"));
        std::vector<std::string> visited;
        std::vector<std::string> links;
        std::vector<std::string> titles;
        std::optional<HtmlQuery> last;
        while (visited.size() < 10) {
            visited.push_back(page);
            HtmlQuery html(Ask(page).body);
            for (const std::string& href : html.All("//div[@id='list']//a/@href")) {
                links.push_back(Resolve(page, href));
            }
            for (const std::string& title : html.All("//div[@id='list']//a")) {
                titles.push_back(title);
            }
            const std::string next =
                html.First("//div[@class='page-links']/a[@class='next']/@href");
            if (next.empty() || Resolve(page, next) == page) {
                last = std::move(html);
                break;
            }
            page = Resolve(page, next);
        }
        EXPECT_EQ(visited, sites.RuleTocUrls(c.site, *novel));
        std::vector<std::string> expectedLinks;
        std::vector<std::string> expectedTitles;
        for (const RuleChapterInfo& chapter : sites.RuleChapters(c.site, *novel)) {
            expectedLinks.push_back(chapter.pageUrls.front());
            expectedTitles.push_back(chapter.title);
        }
        EXPECT_EQ(links, expectedLinks);
        EXPECT_EQ(titles, expectedTitles);

        ASSERT_TRUE(last.has_value());
        const bool disabled = last->Has("//div[@class='page-links']/span[@class='next disabled']");
        const std::string next = last->First("//div[@class='page-links']/a[@class='next']/@href");
        EXPECT_EQ(disabled, c.end == ListEnd::Disabled);
        EXPECT_EQ(!next.empty(), c.end == ListEnd::LinksItself);
        // The latest chapters stand apart from the list, on its first page only.
        EXPECT_EQ(
            HtmlQuery(Ask(visited.front()).body).All("//div[@class='latest-chapters']//a").size(),
            3u);
    }
}

TEST_P(RuleSiteLists, SplitEachChapterOverTwoOrThreePagesThatLeadToTheNextChapter) {
    StandIn& sites = SharedStandIn();
    const HtmlSiteCase& c = GetParam();
    for (const RuleNovelInfo* novel : {&TrickyNovel(), &Novel(kEmojiNovel)}) {
        SCOPED_TRACE(novel->title);
        const std::vector<RuleChapterInfo> chapters = sites.RuleChapters(c.site, *novel);
        ASSERT_FALSE(chapters.empty());
        for (const RuleChapterInfo& chapter : chapters) {
            SCOPED_TRACE(chapter.title);
            EXPECT_EQ(chapter.pageUrls.size(), chapter.number % 2 == 1 ? 3u : 2u);
            std::string page = chapter.pageUrls.front();
            std::vector<std::string> visited;
            std::vector<std::string> lines;
            while (visited.size() < 5) {
                visited.push_back(page);
                const HtmlQuery html(Ask(page).body);
                const auto text = c.content == ContentStyle::Paragraphs
                                      ? html.All("//div[@id='content']/p[not(@class)]")
                                      : html.All("//div[@id='content']/text()");
                for (const std::string& line : text) {
                    if (!Trimmed(line).empty()) {
                        lines.push_back(Trimmed(line));
                    }
                }
                const std::string label = html.First("//a[@id='next']");
                const std::string next = Resolve(page, html.First("//a[@id='next']/@href"));
                EXPECT_EQ(html.Has("//div[@id='content']/p[@class='ad']"), label == "下一页");
                if (label == "下一页") {
                    page = next;
                    continue;
                }
                if (chapter.number < static_cast<int>(chapters.size())) {
                    EXPECT_EQ(label, "下一章");
                    EXPECT_EQ(next, chapters[static_cast<std::size_t>(chapter.number)].pageUrls[0]);
                } else {
                    EXPECT_EQ(html.First("//span[@id='next']"), "没有了");
                }
                break;
            }
            EXPECT_EQ(visited, chapter.pageUrls);
            EXPECT_EQ(lines, chapter.lines);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sites, RuleSiteLists,
    testing::Values(HtmlSiteCase{"Shuhai", RuleSite::Shuhai, ListEnd::Disabled,
                                 ContentStyle::Paragraphs, false},
                    HtmlSiteCase{"Yunqi", RuleSite::Yunqi, ListEnd::LinksItself,
                                 ContentStyle::Paragraphs, true},
                    HtmlSiteCase{"Songfeng", RuleSite::Songfeng, ListEnd::Absent,
                                 ContentStyle::Breaks, false}),
    [](const testing::TestParamInfo<HtmlSiteCase>& info) { return std::string(info.param.name); });

// --- Searches ------------------------------------------------------------------------------

enum class KeyForm { PostGbk, PostUtf8, GetGbk, GetUtf8 };

struct SearchCase {
    const char* name;
    const char* path;  // after the base address
    const char* field;
    KeyForm form;
    std::function<std::string(StandIn&)> word;  // UTF-8
    const char* charset;                        // of the key and of the answer
    bool finds;
};

class RuleSiteSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(RuleSiteSearch, DecodesTheKeyInItsCharsetAndListsTheHits) {
    StandIn& sites = SharedStandIn();
    const SearchCase& c = GetParam();
    const std::string word = c.word(sites);
    const bool gbk = c.form == KeyForm::PostGbk || c.form == KeyForm::GetGbk;
    const std::string charset = c.charset;
    const std::string field =
        std::string(c.field) + "=" + UrlEncode(gbk ? Utf8ToGbk(word) : word) + "&page=1";
    const bool post = c.form == KeyForm::PostGbk || c.form == KeyForm::PostUtf8;
    const std::string url = sites.BaseUrl() + c.path;
    const Answer answer = post ? Ask(url, field) : Ask(url + "?" + field);

    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, "text/html; charset=" + charset);
    if (charset != "utf-8") {
        EXPECT_EQ(Utf8ToGbk(GbkToUtf8(answer.body)), answer.body) << "GBK throughout";
    }
    const HtmlQuery html(answer.body, charset.c_str());
    std::vector<std::string> expectedNames;
    std::vector<std::string> expectedLinks;
    const RuleSite site = ProfileAt(c.path)->site;
    for (const RuleNovelInfo* hit : sites.RuleSearchHits(word)) {
        if (c.finds && expectedNames.size() < static_cast<std::size_t>(kRuleSearchPageSize)) {
            expectedNames.push_back(hit->title);
            expectedLinks.push_back(sites.RuleBookUrl(site, *hit));
        }
    }
    EXPECT_EQ(!expectedNames.empty(), c.finds);
    EXPECT_EQ(html.All("//ul[@id='results']/li//h3[@class='book-name']/a"), expectedNames);
    std::vector<std::string> links;
    for (const std::string& href : html.All("//ul[@id='results']/li//h3/a/@href")) {
        links.push_back(Resolve(url, href));
    }
    EXPECT_EQ(links, expectedLinks);
    EXPECT_EQ(html.Has("//p[@class='empty']"), !c.finds);
}

std::string OnBothSites(StandIn& sites) {
    return GbkToUtf8(sites.SearchWord(HardCase::OnBothSites));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RuleSiteSearch,
    testing::Values(
        SearchCase{"GbkFormBody", "/shuhai/search.php", "searchkey", KeyForm::PostGbk, OnBothSites,
                   "gbk", true},
        SearchCase{"Utf8FormBodyIsNoGbkKey", "/shuhai/search.php", "searchkey", KeyForm::PostUtf8,
                   OnBothSites, "gbk", false},
        // Written as character references in the GBK page, the emoji comes back whole.
        SearchCase{"GbkAnswerKeepsWhatGbkLacks", "/shuhai/search.php", "searchkey",
                   KeyForm::PostGbk, [](StandIn&) { return std::string("星河"); }, "gbk", true},
        SearchCase{"GbkQuery", "/songfeng/search/", "kw", KeyForm::GetGbk,
                   [](StandIn& s) { return GbkToUtf8(s.SearchWord(HardCase::ListedSeveralTimes)); },
                   "gb2312", true},
        SearchCase{"Utf8Query", "/yunqi/search", "q", KeyForm::GetUtf8,
                   [](StandIn&) { return std::string("𠀋山"); }, "utf-8", true},
        SearchCase{"ByAuthor", "/yunqi/search", "q", KeyForm::GetUtf8,
                   [](StandIn& s) { return s.RuleNovels().front().author; }, "utf-8", true},
        SearchCase{"NoHit", "/yunqi/search", "q", KeyForm::GetUtf8,
                   [](StandIn&) { return std::string("无此书"); }, "utf-8", false}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// --- The JSON API --------------------------------------------------------------------------

Json JsonAt(const std::string& url) {
    const Answer answer = Ask(url);
    EXPECT_EQ(answer.status, 200) << url;
    return Json::parse(answer.body);
}

TEST(RuleSiteApi, AnswersValidJsonThatHoldsTheNovelsWhole) {
    StandIn& sites = SharedStandIn();
    const std::string base = sites.BaseUrl();
    const Json found =
        JsonAt(base + "/shiguang/api/search?keyword=" + UrlEncode("星河") + "&page=1");
    ASSERT_EQ(found.at("data").at("books").size(), 1u);
    const RuleNovelInfo& novel = Novel(kEmojiNovel);
    EXPECT_EQ(found["data"]["books"][0].at("bookName"), novel.title);
    EXPECT_EQ(found["data"]["books"][0].at("bookId"), novel.index);

    for (const RuleNovelInfo* each : {&novel, &TrickyNovel()}) {
        SCOPED_TRACE(each->title);
        const Json book = JsonAt(sites.RuleBookUrl(RuleSite::Shiguang, *each)).at("data");
        EXPECT_EQ(book.at("bookName"), each->title);
        EXPECT_EQ(book.at("author"), each->author);
        EXPECT_EQ(book.at("intro"), each->intro);
        EXPECT_EQ(book.at("lastChapter"), each->latestChapter);
        EXPECT_EQ(base + book.at("tocUrl").get<std::string>(),
                  sites.RuleTocUrls(RuleSite::Shiguang, *each).front());

        const Json toc = JsonAt(base + book.at("tocUrl").get<std::string>());
        const std::vector<RuleChapterInfo> chapters = sites.RuleChapters(RuleSite::Shiguang, *each);
        ASSERT_EQ(toc.at("data").at("chapters").size(), chapters.size());
        for (const RuleChapterInfo& chapter : chapters) {
            const Json& item =
                toc["data"]["chapters"][static_cast<std::size_t>(chapter.number - 1)];
            EXPECT_EQ(item.at("title"), chapter.title);
            // The address the source's chapterUrl template makes of the item.
            const std::string url = base + "/shiguang/api/chapter?book=" +
                                    std::to_string(item.at("bookId").get<int>()) +
                                    "&chapter=" + std::to_string(item.at("chapterId").get<int>());
            ASSERT_EQ(chapter.pageUrls, std::vector<std::string>{url});
            const Answer answer = Ask(url);
            EXPECT_TRUE(std::all_of(answer.body.begin(), answer.body.end(), [](char b) {
                return static_cast<unsigned char>(b) < 0x80;
            })) << "every character past ASCII escaped";
            const Json content = Json::parse(answer.body).at("data");
            EXPECT_EQ(content.at("title"), chapter.title);
            std::vector<std::string> lines;
            const std::string text = content.at("content").get<std::string>();
            for (std::size_t from = 0; from <= text.size();) {
                const std::size_t end = std::min(text.find('\n', from), text.size());
                const std::string line = Trimmed(text.substr(from, end - from));
                if (line != "（本章完）") {
                    lines.push_back(line);
                }
                from = end + 1;
            }
            EXPECT_EQ(lines, chapter.lines);
        }
    }
}

// --- The novels, the failing sites and the source files -------------------------------------

TEST(RuleSiteNovels, AreTheCataloguesAndAFewOfTheirOwnThatHoldWhatGbkLacks) {
    StandIn& sites = SharedStandIn();
    const auto& novels = sites.RuleNovels();
    ASSERT_EQ(novels.size(), sites.Novels().size() + 3);
    for (const NovelInfo& shared : sites.Novels()) {
        const RuleNovelInfo& same = novels[static_cast<std::size_t>(shared.index)];
        EXPECT_EQ(same.index, shared.index);
        EXPECT_FALSE(same.onlyOnRuleSites);
        EXPECT_EQ(Utf8ToGbk(same.title), shared.title);
        EXPECT_EQ(same.chapterCount, shared.chapterCount);
        EXPECT_EQ(Utf8ToGbk(same.latestChapter), shared.latestChapter);
    }
    const RuleNovelInfo& own = Novel(kRuleOnlyFirstIndex);
    EXPECT_TRUE(own.onlyOnRuleSites);
    EXPECT_FALSE(GbkHolds(own.title));
    EXPECT_FALSE(GbkHolds(own.author));
    EXPECT_FALSE(GbkHolds(sites.RuleChapter(RuleSite::Shuhai, Novel(kEmojiNovel), 1).title));
    const RuleChapterInfo plainTitled =
        sites.RuleChapter(RuleSite::Shuhai, Novel(kRuleOnlyFirstIndex + 2), 1);
    EXPECT_TRUE(GbkHolds(Novel(kRuleOnlyFirstIndex + 2).title));
    EXPECT_TRUE(std::any_of(plainTitled.lines.begin(), plainTitled.lines.end(),
                            [](const std::string& line) { return !GbkHolds(line); }));
    EXPECT_EQ(sites.RuleNovel(kRuleOnlyFirstIndex + 3), nullptr);
}

TEST(RuleSiteFailures, TheStallingSiteOutlastsAReadersTimeOutWhileTheOthersAnswer) {
    StandIn sites;
    PageFetcher fetcher(std::chrono::milliseconds(300));
    const RuleNovelInfo& novel = sites.RuleNovels().front();
    const PageResult stalled =
        fetcher.Fetch(sites.RuleBookUrl(RuleSite::PagesStall, novel), PageForm::kBytes, {});
    EXPECT_EQ(stalled.failure, PageFailure::kTimeout);
    EXPECT_EQ(stalled.status, 200);
    EXPECT_TRUE(
        fetcher.Fetch(sites.RuleBookUrl(RuleSite::Yunqi, novel), PageForm::kBytes, {}).Arrived());
}

TEST(RuleSources, AreOneFileASiteWithTheStandInsAddressInPlaceOfThePlaceholder) {
    StandIn& sites = SharedStandIn();
    ASSERT_EQ(sites.RuleSources().size(), RuleSiteProfiles().size());
    for (const SourceFile& file : RuleSourceFiles()) {
        EXPECT_NE(file.text.find(kSourceAddressPlaceholder), std::string_view::npos) << file.name;
    }
    const test::ScratchFolder folder;
    ASSERT_TRUE(sites.WriteRuleSources(folder / "书源"));
    for (const RuleSourceInfo& source : sites.RuleSources()) {
        SCOPED_TRACE(source.fileName);
        EXPECT_EQ(source.json.find(kSourceAddressPlaceholder), std::string::npos);
        const Json parsed = Json::parse(source.json);
        EXPECT_EQ(parsed.at("bookSourceName"), source.name);
        EXPECT_EQ(parsed.at("bookSourceUrl"), source.url);
        EXPECT_EQ(source.url,
                  sites.BaseUrl() + std::string(ProfileOf(source.site).prefix)
                                        .substr(0, ProfileOf(source.site).prefix.size() - 1));
        for (const char* group : {"ruleSearch", "ruleToc"}) {
            EXPECT_TRUE(parsed.at(group).is_object()) << group;
        }
        EXPECT_FALSE(parsed.at("ruleContent").at("content").get<std::string>().empty());
        std::ifstream written(folder / "书源" / source.fileName, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), source.json);
    }
    // As many of the world's sources are, one is named with a character GBK lacks.
    EXPECT_FALSE(GbkHolds(sites.RuleSource(RuleSite::Shiguang).name));
}

}  // namespace
}  // namespace vazoz::testsites
