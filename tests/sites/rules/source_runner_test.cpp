// A rule source run against the stand-in's rule-only sites, end to end: its search, a book's
// page, the chapter list over all its pages and chapters over two or three pages, compared with
// what the stand-in says each site shows; a failing search, a stalling site and a stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sites/rules/engine/content_lines.h"
#include "sites/rules/model/source_json.h"
#include "sites/rules/model/source_object.h"
#include "sites/rules/run/source_runner.h"
#include "tests/support/eventually.h"
#include "testsites/stand_in.h"

namespace vazoz::rules {
namespace {

using testsites::RuleNovelInfo;
using testsites::RuleSite;
using testsites::StandIn;
using namespace std::chrono_literals;

StandIn& Sites() {
    static StandIn sites;
    return sites;
}

RuleSource SourceOf(const StandIn& sites, RuleSite site) {
    Expected<Json, JsonFault> json = ParseJson(sites.RuleSource(site).json);
    if (!json) {
        throw std::runtime_error("the source file does not parse");
    }
    Expected<RuleSource, EntryFault> source = SourceFromJson(*json);
    if (!source) {
        throw std::runtime_error("the source file holds no source");
    }
    return *source;
}

// The text a chapter must give: the stand-in's lines as paragraphs.
std::string ExpectedText(const testsites::RuleChapterInfo& chapter) {
    std::string text;
    for (const std::string& line : chapter.lines) {
        text += line + "\n";
    }
    return Paragraphs(text);
}

const RuleNovelInfo& NovelAt(int index) {
    const RuleNovelInfo* novel = Sites().RuleNovel(index);
    if (novel == nullptr) {
        throw std::runtime_error("no such novel");
    }
    return *novel;
}

struct SiteCase {
    const char* name;
    RuleSite site;
    int novel;  // the novel's index
    // What the search is for, a word GBK holds (some sites take a GBK key); "": the title.
    const char* word;
};

class RuleSourceRun : public testing::TestWithParam<SiteCase> {};

// The search for `word`, the book page, the whole list and three chapters of `novel`, each as
// the stand-in says the site shows it.
void FindDescribeListAndRead(SourceRunner& runner, RuleSite site, const RuleNovelInfo& novel,
                             const std::string& word) {
    StandIn& sites = Sites();

    RunResult<std::vector<SearchHit>> hits = runner.Search(word);
    ASSERT_TRUE(hits.has_value()) << RunFailureText(hits.error());
    std::vector<std::string> names, expectedNames;
    for (const SearchHit& hit : *hits) {
        names.push_back(hit.name);
    }
    for (const RuleNovelInfo* found : sites.RuleSearchHits(word)) {
        if (expectedNames.size() < static_cast<size_t>(testsites::kRuleSearchPageSize)) {
            expectedNames.push_back(found->title);
        }
    }
    EXPECT_EQ(names, expectedNames);
    const auto hit = std::find_if(hits->begin(), hits->end(),
                                  [&](const SearchHit& h) { return h.name == novel.title; });
    ASSERT_NE(hit, hits->end());
    EXPECT_EQ(hit->author, novel.author);
    EXPECT_EQ(hit->bookUrl, sites.RuleBookUrl(site, novel));
    EXPECT_FALSE(hit->coverUrl.empty());

    RunResult<BookDetails> details = runner.Details(hit->bookUrl);
    ASSERT_TRUE(details.has_value()) << RunFailureText(details.error());
    EXPECT_EQ(details->name, novel.title);
    EXPECT_EQ(details->author, novel.author);
    EXPECT_EQ(details->lastChapter, novel.latestChapter);
    EXPECT_EQ(details->tocUrl, sites.RuleTocUrls(site, novel).front());

    RunResult<std::vector<ChapterLink>> chapters = runner.Chapters(details->tocUrl);
    ASSERT_TRUE(chapters.has_value()) << RunFailureText(chapters.error());
    std::vector<ChapterLink> expected;
    for (const testsites::RuleChapterInfo& chapter : sites.RuleChapters(site, novel)) {
        expected.push_back({chapter.title, chapter.pageUrls.front()});
    }
    EXPECT_EQ(*chapters, expected);

    // A chapter of three pages, one of two, and the last, which has no next chapter.
    ASSERT_GE(chapters->size(), 3u);
    for (const size_t at : {size_t{0}, size_t{1}, chapters->size() - 1}) {
        const std::string next = at + 1 < chapters->size() ? (*chapters)[at + 1].url : "";
        RunResult<std::string> text = runner.ChapterText((*chapters)[at].url, next);
        ASSERT_TRUE(text.has_value()) << RunFailureText(text.error());
        EXPECT_EQ(*text, ExpectedText(sites.RuleChapter(site, novel, static_cast<int>(at) + 1)))
            << "chapter " << at + 1;
    }
}

TEST_P(RuleSourceRun, FindsDescribesListsAndReadsTheNovel) {
    const RuleNovelInfo& novel = NovelAt(GetParam().novel);
    SourceRunner runner(SourceOf(Sites(), GetParam().site));
    FindDescribeListAndRead(runner, GetParam().site, novel,
                            *GetParam().word != '\0' ? GetParam().word : novel.title);
}

// The CSS site's source with scripts in every kind of field: a search address a script makes,
// `@js:` after rule parts, a `<js>` before one, a jsLib function, java.put on the search read
// by java.get on the list; it reads the same as the source without them.
TEST(RuleSourceRun, ScriptsInEveryKindOfFieldReadTheSame) {
    RuleSource source = SourceOf(Sites(), RuleSite::Yunqi);
    source.jsLib = "function same(x) { return String(x); }";
    source.searchUrl = "@js:'/yunqi/search?q=' + java.encodeURI(key) + '&page=' + page";
    source.search.name = "@css:h3.book-name > a@text@js:same(result).trim()";
    source.search.bookUrl = "@css:h3.book-name > a[href]@href@js:java.put('book', result)";
    source.toc.chapterName = "@css:a@text@js:java.get('book') ? result : 'lost'";
    source.toc.chapterUrl = "@css:a[href$='.html']@href@js:same(java.log(result))";
    source.content.content = "<js>result</js>@css:div#content > p:not(.ad)@html@js:same(result)";
    SourceRunner runner(source);
    std::vector<std::string> lines;
    runner.SetScriptLog([&lines](const std::string& line) { lines.push_back(line); });
    const RuleNovelInfo& novel = NovelAt(0);
    FindDescribeListAndRead(runner, RuleSite::Yunqi, novel, novel.title);
    // Each script's code, input and value on a line of its own, and each java.log.
    const std::string search =
        "脚本：'/yunqi/search?q=' + java.encodeURI(key) + '&page=' + page ←  → "
        "/yunqi/search?q=";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.starts_with(search); }));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("日志："); }));
}

// 星河🌙旅人: emoji in its title and chapter titles, on sites whose answers are GBK too.
constexpr int kEmojiNovel = testsites::kRuleOnlyFirstIndex + 1;
// 𠀋山夜话 by 林𠮷: characters of CJK extension B.
constexpr int kExtensionBNovel = testsites::kRuleOnlyFirstIndex;

INSTANTIATE_TEST_SUITE_P(
    Sites, RuleSourceRun,
    testing::Values(SiteCase{"DefaultSyntax", RuleSite::Shuhai, 0, ""},
                    SiteCase{"DefaultSyntaxEmoji", RuleSite::Shuhai, kEmojiNovel, "星河"},
                    SiteCase{"Css", RuleSite::Yunqi, 0, ""},
                    SiteCase{"CssEmoji", RuleSite::Yunqi, kEmojiNovel, "星河"},
                    SiteCase{"XPath", RuleSite::Songfeng, 0, ""},
                    SiteCase{"XPathExtensionB", RuleSite::Songfeng, kExtensionBNovel, "山夜话"},
                    SiteCase{"JsonApi", RuleSite::Shiguang, 0, ""},
                    SiteCase{"JsonApiEmoji", RuleSite::Shiguang, kEmojiNovel, "星河🌙旅人"}),
    [](const testing::TestParamInfo<SiteCase>& info) { return std::string(info.param.name); });

// The failing and the stalling site: the search fails with its cause, and the stall ends by
// the call's time-out, not by the page's.
TEST(RuleSourceRun, FailuresAreTyped) {
    StandIn& sites = Sites();
    RunResult<std::vector<SearchHit>> failing =
        SourceRunner(SourceOf(sites, RuleSite::SearchFails)).Search("九州");
    ASSERT_FALSE(failing.has_value());
    EXPECT_EQ(failing.error().kind, RunFailure::kPage);
    EXPECT_EQ(failing.error().page, PageFailure::kStatus);
    EXPECT_EQ(failing.error().status, 500);

    const auto start = std::chrono::steady_clock::now();
    RunResult<std::vector<SearchHit>> stalling =
        SourceRunner(SourceOf(sites, RuleSite::PagesStall), 700ms).Search("九州");
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(stalling.has_value());
    EXPECT_EQ(stalling.error().kind, RunFailure::kTimeout) << RunFailureText(stalling.error());
    EXPECT_GE(took, 650ms);
    EXPECT_LT(took, 5s);
}

// A stop while a chapter's second page is on its way ends the chapter at once.
TEST(RuleSourceRun, StopDuringAPaginatedChapterEndsPromptly) {
    StandIn sites;
    const RuleNovelInfo& novel = sites.RuleNovels().front();
    const testsites::RuleChapterInfo chapter = sites.RuleChapter(RuleSite::Yunqi, novel, 1);
    ASSERT_GE(chapter.pageUrls.size(), 2u);
    sites.SetFault(chapter.pageUrls[1], testsites::Fault::Delay(30s));
    SourceRunner runner(SourceOf(sites, RuleSite::Yunqi));
    std::vector<std::pair<std::string, bool>> fetched;  // each page, and whether it arrived
    runner.SetFetchLog(
        [&](const FetchNote& note) { fetched.emplace_back(note.url, note.arrived); });

    StopSource stop;
    auto text = std::async(std::launch::async, [&] {
        return runner.ChapterText(chapter.pageUrls[0], {}, stop.get_token());
    });
    // The stop comes while the second page is on its way.
    const std::string& second = chapter.pageUrls[1];
    const std::string secondTarget = second.substr(second.find('/', std::string("http://").size()));
    ASSERT_TRUE(test::Eventually([&] {
        const std::vector<testsites::LoggedRequest> requests = sites.Requests();
        return std::any_of(requests.begin(), requests.end(),
                           [&](const auto& request) { return request.target == secondTarget; });
    }));
    const auto asked = std::chrono::steady_clock::now();
    stop.request_stop();
    ASSERT_EQ(text.wait_for(2s), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s);
    const RunResult<std::string> result = text.get();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, RunFailure::kStopped);
    EXPECT_EQ(fetched, (std::vector<std::pair<std::string, bool>>{{chapter.pageUrls[0], true},
                                                                  {chapter.pageUrls[1], false}}));
}

// A source's concurrentRate holds every runner of it: two chapters of three pages read side by
// side at "2/300" take at least the two spans that their six requests need.
TEST(RuleSourceRun, RunnersOfOneSourceKeepItsPaceTogether) {
    StandIn& sites = Sites();
    RuleSource source = SourceOf(sites, RuleSite::Yunqi);
    source.concurrentRate = "2/300";
    const RuleNovelInfo& novel = sites.RuleNovels().front();
    const testsites::RuleChapterInfo first = sites.RuleChapter(RuleSite::Yunqi, novel, 1);
    const testsites::RuleChapterInfo third = sites.RuleChapter(RuleSite::Yunqi, novel, 3);
    ASSERT_EQ(first.pageUrls.size() + third.pageUrls.size(), 6u);
    const auto start = std::chrono::steady_clock::now();
    auto read = [&](const testsites::RuleChapterInfo& chapter) {
        return std::async(std::launch::async, [&source, &chapter] {
            return SourceRunner(source).ChapterText(chapter.pageUrls[0]);
        });
    };
    auto a = read(first);
    auto b = read(third);
    EXPECT_EQ(a.get(), ExpectedText(first));
    EXPECT_EQ(b.get(), ExpectedText(third));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 590ms);
}

}  // namespace
}  // namespace vazoz::rules
