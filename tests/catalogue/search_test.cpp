#include "catalogue/search.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <functional>

#include "base/memory_result_table.h"
#include "catalogue/result_rows.h"
#include "catalogue/search_word.h"
#include "net/encoding.h"
#include "net/http.h"
#include "sites/biquge/biquge_source.h"
#include "sites/lewen/lewen_source.h"
#include "tests/catalogue/table_rows.h"
#include "tests/catalogue/write_log_table.h"
#include "tests/support/stand_in_home.h"
#include "tests/support/unreachable_home.h"
#include "testsites/markers.h"

namespace vazoz {
namespace {

using test::AsRows;
using test::StandInHome;
using testsites::Fault;
using testsites::HardCase;
using testsites::Site;
using testsites::StandIn;

// A title that exactly one novel has, on `site`.
Text UniqueTitleOn(const StandIn& standIn, Site site) {
    for (const testsites::NovelInfo& novel : standIn.Novels()) {
        if (novel.site == site && standIn.NovelsTitled(novel.title).size() == 1) {
            return novel.title;
        }
    }
    ADD_FAILURE() << "the stand-in has no title that only one novel has";
    return Text();
}

std::vector<Text> Sources(const std::vector<ResultRow>& rows) {
    std::vector<Text> sources;
    for (const ResultRow& row : rows) {
        sources.push_back(row.source);
    }
    return sources;
}

struct SearchCase {
    const char* name;
    std::function<Text(const StandIn&)> word;
    std::vector<Site> sources;  // of the rows, in order; empty: "未找到此小说"
};

class Search : public ::testing::TestWithParam<SearchCase> {};

TEST_P(Search, AddsSiteAsHitFirstThenSiteBsOrReportsNotFound) {
    const SearchCase& c = GetParam();
    StandInHome home;
    const Text word = c.word(home.standIn());
    MemoryResultTable table;
    const SearchResult result = RunSearch(word, table, home.sites());

    std::vector<Text> expectedSources;
    for (Site site : c.sources) {
        expectedSources.push_back(site == Site::A ? BiqugeSource().Name() : LewenSource().Name());
    }
    EXPECT_EQ(result.outcome, c.sources.empty() ? SearchOutcome::kNotFound : SearchOutcome::kFound);
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(table.GridVisible(), !c.sources.empty());
    EXPECT_EQ(Sources(table.Rows()), expectedSources);
    EXPECT_ROWS(table.Rows(), AsRows(home.standIn().SearchRows(word)));
}

INSTANTIATE_TEST_SUITE_P(
    Words, Search,
    ::testing::Values(
        SearchCase{"OnBothSites",
                   [](const StandIn& s) { return s.SearchWord(HardCase::OnBothSites); },
                   {Site::A, Site::B, Site::B}},
        SearchCase{
            "OnlySiteA", [](const StandIn& s) { return UniqueTitleOn(s, Site::A); }, {Site::A}},
        SearchCase{
            "OnlySiteB", [](const StandIn& s) { return UniqueTitleOn(s, Site::B); }, {Site::B}},
        SearchCase{"SiteAListsItSeveralTimes",
                   [](const StandIn& s) { return s.SearchWord(HardCase::ListedSeveralTimes); },
                   {Site::A}},
        SearchCase{"OnlyInsideLongerTitles",
                   [](const StandIn& s) { return s.SearchWord(HardCase::OnlyInsideLongerTitles); },
                   {}},
        SearchCase{"LetterCaseDiffers",
                   [](const StandIn& s) { return s.SearchWord(HardCase::CaseDiffers); },
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    HardCase title;  // searched for
    // The address that fails (a search page or a site B novel page of the hits) and how.
    std::function<Text(StandInHome&, const Text& word)> address;
    Fault fault;
    SearchOutcome outcome;
    std::vector<Site> sources;  // of the rows, in order
    const char* reason;
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class SearchFailures : public ::testing::TestWithParam<FailureCase> {};

// A page that does not arrive is named with its site and reason, whether or not the other site
// found the title; it is never "not found".
TEST_P(SearchFailures, NamesThePageThatDidNotArriveBesideTheRowsThatDid) {
    const FailureCase& c = GetParam();
    StandInHome home;
    const Text word = home.standIn().SearchWord(c.title);
    home.standIn().SetFault(c.address(home, word), c.fault);
    MemoryResultTable table;
    const SearchResult result = RunSearch(word, table, home.sites());

    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.failures, (std::vector<vazoz::SearchFailure>{SiteFailure{
                                   home.standIn().Host(),
                                   c.fault.reset ? PageFailure::kConnection : PageFailure::kStatus,
                                   c.fault.status}}));
    ASSERT_FALSE(result.failures.empty());
    EXPECT_EQ(SearchFailureMessage(result.failures.front()),
              "网络错误：" + GbkToUtf8(home.standIn().Host()) + "（" + c.reason + "）");
    std::vector<Text> expectedSources;
    for (Site site : c.sources) {
        expectedSources.push_back(site == Site::A ? BiqugeSource().Name() : LewenSource().Name());
    }
    EXPECT_EQ(Sources(table.Rows()), expectedSources);
}

Text SiteBSearch(StandInHome& home, const Text& word) {
    return SiteBSearchUrl(home.sites(), word);
}
Text SiteASearch(StandInHome& home, const Text& word) {
    return SiteASearchUrl(home.sites(), word);
}
Text LastSiteBNovel(StandInHome& home, const Text& word) {
    return home.standIn().SearchRows(word).back().url;
}

INSTANTIATE_TEST_SUITE_P(Pages, SearchFailures,
                         ::testing::Values(FailureCase{"SiteBResetsSiteAHasNoHit",
                                                       HardCase::OnlyInsideLongerTitles,
                                                       SiteBSearch,
                                                       Fault::Reset(),
                                                       SearchOutcome::kFailed,
                                                       {},
                                                       "连接失败"},
                                           FailureCase{"SiteAIsBusySiteBHasNoHit",
                                                       HardCase::CaseDiffers,
                                                       SiteASearch,
                                                       Fault::Status(503, "busy"),
                                                       SearchOutcome::kFailed,
                                                       {},
                                                       "服务器错误 503"},
                                           FailureCase{"SiteAResetsSiteBHasTheTitle",
                                                       HardCase::OnBothSites,
                                                       SiteASearch,
                                                       Fault::Reset(),
                                                       SearchOutcome::kFound,
                                                       {Site::B, Site::B},
                                                       "连接失败"},
                                           FailureCase{"ASiteBNovelPageFails",
                                                       HardCase::OnBothSites,
                                                       LastSiteBNovel,
                                                       Fault::Status(500, ""),
                                                       SearchOutcome::kFound,
                                                       {Site::A, Site::B, Site::B},
                                                       "服务器错误 500"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SearchFailures, BothSitesUnreachableIsAFailureNeverNotFound) {
    test::UnreachableHome home;
    MemoryResultTable table;
    const SearchResult result = RunSearch(Gbk("九州风云录"), table, home.sites());
    EXPECT_EQ(result.outcome, SearchOutcome::kFailed);
    // Both search services live on the one unreachable host here.
    EXPECT_EQ(
        result.failures,
        (std::vector<vazoz::SearchFailure>{SiteFailure{home.Host(), PageFailure::kConnection, 0}}));
    EXPECT_FALSE(table.GridVisible());
    EXPECT_EQ(table.GridRowCount(), 1);
}

// Both search pages are asked at once; each site B novel page after site B's search page.
TEST(SearchOnBothSites, AsksBothSitesThenEachSiteBNovelPage) {
    StandInHome home;
    StandIn& standIn = home.standIn();
    const Text word = standIn.SearchWord(HardCase::OnBothSites);
    MemoryResultTable table;
    RunSearch(word, table, home.sites());

    const std::vector<ResultRow> rows = table.Rows();
    ASSERT_EQ(rows.size(), 3u);
    std::vector<Text> targets;
    for (const testsites::LoggedRequest& request : standIn.Requests()) {
        targets.push_back(request.target);
    }
    const Text query = "/cse/search?q=" + UrlEncode(word) + "&click=1&s=";
    const Text siteB = query + "10812830194541318453&nsid=";
    const Text siteA = query + "16829369641378287696&nsid=";
    const auto at = [&](const Text& target) {
        return std::find(targets.begin(), targets.end(), target) - targets.begin();
    };
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_LT(at(siteA), 4);
    EXPECT_LT(at(siteB), at(UrlPath(rows[1].url)));
    EXPECT_LT(at(UrlPath(rows[1].url)), at(UrlPath(rows[2].url)));
    EXPECT_LT(at(UrlPath(rows[2].url)), 4);
}

TEST(SearchOnBothSites, WritesEachRowWholeInTheSitesOrder) {
    StandInHome home;
    const Text word = home.standIn().SearchWord(HardCase::OnBothSites);
    test::WriteLogTable table;
    RunSearch(word, table, home.sites());
    ASSERT_EQ(table.Rows().size(), 3u);
    // A site B row's latest chapter, read from the novel's own page, is written with the rest
    // of its row.
    std::vector<std::string> expected;
    for (int k = 1; k <= 3; ++k) {
        if (k <= 2) {
            expected.push_back("shown");
        }
        expected.push_back("row");
        for (int column = 0; column < 4; ++column) {
            expected.push_back("cell " + std::to_string(k) + "," + std::to_string(column));
        }
        expected.push_back("item");
        expected.push_back("hidden " + std::to_string(k - 1) + ",0");
        expected.push_back("hidden " + std::to_string(k - 1) + ",1");
    }
    EXPECT_EQ(table.Writes(), expected);
}

TEST(SearchOnBothSites, StoresSiteBLinksWithTheSiteRenamed) {
    StandInHome home;
    const Text word = home.standIn().SearchWord(HardCase::OnBothSites);
    MemoryResultTable table;
    RunSearch(word, table, home.sites());
    std::vector<Text> stored;
    for (const ResultRow& row : table.Rows()) {
        if (row.source == LewenSource().Name()) {
            stored.push_back(row.url);
        }
    }
    std::vector<Text> served, renamed;
    for (const testsites::NovelInfo* novel : home.standIn().NovelsTitled(word)) {
        if (novel->site == Site::B) {
            served.push_back(novel->searchLink);
            renamed.push_back(Replace(novel->searchLink, "lewenwu", "45xs"));
        }
    }
    ASSERT_FALSE(served.empty());
    for (const Text& link : served) {
        EXPECT_NE(Find(link, "lewenwu"), -1) << link;
    }
    EXPECT_EQ(stored, renamed);
}

// Site B's result page as a test writes it, with site A finding nothing.
struct CraftedSiteB {
    StandInHome home;
    Text word = Gbk("测试书名");

    void Serve(const std::string& utf8Page) {
        home.standIn().SetFault(SiteBSearchUrl(home.sites(), word), Fault::Status(200, utf8Page));
        home.standIn().SetFault(SiteASearchUrl(home.sites(), word), Fault::Status(200, ""));
    }
};

std::string SiteBPiece(std::string_view author) {
    namespace mk = testsites::markers;
    return "<h3 title=\"测试书名\">x</h3>" + mk::kSiteBAuthorStart + "作者：" + mk::kAuthorFiller +
           std::string(author) + mk::kSiteBPieceEnd + "\n";
}

TEST(SearchOnSiteB, TitleWithoutAPieceShowsTheGridWithNoRows) {
    CraftedSiteB site;
    site.Serve("<p title=\"测试书名\"></p>");
    MemoryResultTable table;
    EXPECT_EQ(RunSearch(site.word, table, site.home.sites()).outcome, SearchOutcome::kFound);
    EXPECT_TRUE(table.GridVisible());
    EXPECT_EQ(table.GridRowCount(), 1);
}

TEST(SearchOnSiteB, HitsBeyondTheLastLinkGetNoUrlAndNoPageFetch) {
    CraftedSiteB site;
    const testsites::NovelInfo& novel = site.home.standIn().Novel(HardCase::LongSynopsis);
    namespace mk = testsites::markers;
    site.Serve(mk::kLinkStart + GbkToUtf8(novel.searchLink) + mk::kLinkEndBeforeWord +
               "测试书名\">x</a>" + SiteBPiece("甲") + SiteBPiece("乙"));
    MemoryResultTable table;
    RunSearch(site.word, table, site.home.sites());
    const Text& b = LewenSource().Name();
    // A piece ends at the line feed of the CR LF that opens its end marker, so the author keeps
    // that carriage return.
    EXPECT_ROWS(table.Rows(),
                (std::vector<ResultRow>{
                    {"1", site.word, Gbk("作者：甲") + "\r", novel.latestChapter, novel.url, b},
                    {"2", site.word, Gbk("作者：乙") + "\r", "", "", b},
                }));
    EXPECT_EQ(site.home.standIn().Requests().size(), 3u);
}

TEST(SearchUrls, CarryTheirSiteAndTheWordEncodedByteForByte) {
    SiteSettings sites;
    sites.Set(kLewenSearchKey.key, "b.example");
    sites.Set(kBiqugeSearchKey.key, "a.example:81");
    EXPECT_EQ(SiteBSearchUrl(sites, "a1"),
              "b.example/cse/search?q=%61%31&click=1&s=10812830194541318453&nsid=");
    EXPECT_EQ(SiteASearchUrl(sites, "a1"),
              "http://a.example:81/cse/search?q=%61%31&click=1&s=16829369641378287696&nsid=");
}

}  // namespace
}  // namespace vazoz

namespace vazoz {
namespace {

struct WordCapCase {
    const char* name;
    Text word;
    bool fits;
};

Text Times(const Text& unit, std::size_t n) {
    Text out;
    for (std::size_t i = 0; i < n; ++i) {
        out += unit;
    }
    return out;
}

class SearchWordCap : public testing::TestWithParam<WordCapCase> {};

// A double-byte character counts once; a word over the cap sends no request and shows nothing.
TEST_P(SearchWordCap, RefusesAWordOverTheCapBeforeAnyRequest) {
    const WordCapCase& c = GetParam();
    EXPECT_EQ(SearchWordFits(c.word), c.fits);
    StandInHome home;
    MemoryResultTable table;
    const SearchOutcome outcome = RunSearch(c.word, table, home.sites()).outcome;
    EXPECT_EQ(outcome == SearchOutcome::kWordTooLong, !c.fits);
    EXPECT_EQ(home.standIn().Requests().empty(), !c.fits);
    EXPECT_FALSE(table.GridVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchWordCap,
    testing::Values(WordCapCase{"HundredChinese", Times(Gbk("书"), 100), true},
                    WordCapCase{"HundredOneChinese", Times(Gbk("书"), 101), false},
                    WordCapCase{"HundredAscii", Text(100, 'a'), true},
                    WordCapCase{"MixedOverByOne", Times(Gbk("书"), 99) + "ab", false},
                    WordCapCase{"HundredKilobytes", Text(100 * 1024, 'a'), false}),
    [](const testing::TestParamInfo<WordCapCase>& info) { return std::string(info.param.name); });

TEST(SearchWordCap, MessageNamesTheCap) {
    EXPECT_EQ(SearchWordTooLongMessage(), Gbk("书名太长：最多 100 个字"));
    EXPECT_EQ(CharacterCount(Gbk("书名") + "ab"), 4);
    EXPECT_EQ(CharacterCount("\x81"), 1);  // a lead byte cut off at the end is one character
}

}  // namespace
}  // namespace vazoz
