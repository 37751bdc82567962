#include "catalogue/search.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/memory_result_table.h"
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

class SearchFailure : public ::testing::TestWithParam<FailureCase> {};

// A page that does not arrive is named with its site and reason, whether or not the other site
// found the title; it is never "not found".
TEST_P(SearchFailure, NamesThePageThatDidNotArriveBesideTheRowsThatDid) {
    const FailureCase& c = GetParam();
    StandInHome home;
    const Text word = home.standIn().SearchWord(c.title);
    home.standIn().SetFault(c.address(home, word), c.fault);
    MemoryResultTable table;
    const SearchResult result = RunSearch(word, table, home.sites());

    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(
        result.failures,
        (std::vector<SiteFailure>{{home.standIn().Host(),
                                   c.fault.reset ? PageFailure::kConnection : PageFailure::kStatus,
                                   c.fault.status}}));
    EXPECT_EQ(GbkToUtf8(SiteFailureMessage(result.failures.front())),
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

INSTANTIATE_TEST_SUITE_P(Pages, SearchFailure,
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

TEST(SearchFailure, BothSitesUnreachableIsAFailureNeverNotFound) {
    test::UnreachableHome home;
    MemoryResultTable table;
    const SearchResult result = RunSearch(Gbk("九州风云录"), table, home.sites());
    EXPECT_EQ(result.outcome, SearchOutcome::kFailed);
    // Both search services live on the one unreachable host here.
    EXPECT_EQ(result.failures,
              (std::vector<SiteFailure>{{home.Host(), PageFailure::kConnection, 0}}));
    EXPECT_FALSE(table.GridVisible());
    EXPECT_EQ(table.GridRowCount(), 1);
}

TEST(SearchOnBothSites, AsksSiteBThenSiteAThenEachSiteBNovelPage) {
    StandInHome home;
    StandIn& standIn = home.standIn();
    const Text word = standIn.SearchWord(HardCase::OnBothSites);
    MemoryResultTable table;
    int rowsWhenEventsRan = -1;
    int eventRuns = 0;
    RunSearch(word, table, home.sites(), [&] {
        ++eventRuns;
        rowsWhenEventsRan = table.GridRowCount() - 1;
    });

    EXPECT_EQ(eventRuns, 1);
    EXPECT_EQ(rowsWhenEventsRan, 1) << "events run once, after site A's row";
    const std::vector<ResultRow> rows = table.Rows();
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<testsites::LoggedRequest> requests = standIn.Requests();
    ASSERT_EQ(requests.size(), 4u);
    const Text query = "/cse/search?q=" + UrlEncode(word) + "&click=1&s=";
    EXPECT_EQ(requests[0].target, query + "10812830194541318453&nsid=");
    EXPECT_EQ(requests[1].target, query + "16829369641378287696&nsid=");
    EXPECT_EQ(requests[2].target, UrlPath(rows[1].url));
    EXPECT_EQ(requests[3].target, UrlPath(rows[2].url));
}

TEST(SearchOnBothSites, WritesEachSitesRowsInTheirOwnOrder) {
    StandInHome home;
    const Text word = home.standIn().SearchWord(HardCase::OnBothSites);
    test::WriteLogTable table;
    RunSearch(word, table, home.sites());
    ASSERT_EQ(table.Rows().size(), 3u);
    // Site A's row gets its latest chapter before its hidden item; a site B row gets it last,
    // from the novel's own page.
    EXPECT_EQ(table.Writes(),
              (std::vector<std::string>{
                  "shown",      "row",      "cell 1,0",   "cell 1,1",   "cell 1,2",
                  "cell 1,3",   "item",     "hidden 0,0", "hidden 0,1", "row",
                  "cell 2,0",   "cell 2,1", "cell 2,2",   "item",       "hidden 1,0",
                  "hidden 1,1", "cell 2,3", "row",        "cell 3,0",   "cell 3,1",
                  "cell 3,2",   "item",     "hidden 2,0", "hidden 2,1", "cell 3,3"}));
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
