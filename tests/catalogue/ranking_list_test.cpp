#include "catalogue/ranking_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/memory_result_table.h"
#include "net/encoding.h"
#include "sites/biquge/biquge_source.h"
#include "sites/lewen/lewen_source.h"
#include "sites/ranking/ranking_site.h"
#include "tests/catalogue/table_rows.h"
#include "tests/catalogue/write_log_table.h"
#include "tests/support/eventually.h"
#include "tests/support/stand_in_home.h"
#include "tests/support/unreachable_home.h"
#include "testsites/markers.h"

namespace vazoz {
namespace {

using namespace std::chrono_literals;
using test::AsRows;
using test::StandInHome;
using testsites::Fault;
using testsites::StandInOptions;

StandInOptions Ranking(int pages, int rowsPerPage) {
    StandInOptions options;
    options.rankingPages = pages;
    options.rankingRowsPerPage = rowsPerPage;
    return options;
}

// The ranking pages requested, in order, as page numbers.
std::vector<Text> RankingRequests(const testsites::StandIn& standIn) {
    const Text prefix = "/topallvisit/";
    std::vector<Text> pages;
    for (const testsites::LoggedRequest& request : standIn.Requests()) {
        const Text path = request.Path();
        if (path.starts_with(prefix)) {
            pages.push_back(path.substr(prefix.size()));
        }
    }
    return pages;
}

std::vector<ResultRow> FirstRows(std::vector<ResultRow> rows, std::size_t n) {
    rows.resize(std::min(rows.size(), n));
    return rows;
}

bool PageRequested(const testsites::StandIn& standIn, const Text& page) {
    const std::vector<Text> pages = RankingRequests(standIn);
    return std::find(pages.begin(), pages.end(), page + ".html") != pages.end();
}

TEST(RankingList, ReadsPageOneTwiceThenEveryPageAndNumbersRowsAcrossPages) {
    StandInHome home(Ranking(3, 20));
    MemoryResultTable table;
    RunControl control;
    EXPECT_EQ(FetchRankingList(table, control, home.sites()), std::nullopt);

    EXPECT_EQ(RankingRequests(home.standIn()),
              (std::vector<Text>{"1.html", "1.html", "2.html", "3.html"}));
    EXPECT_ROWS(table.Rows(), AsRows(home.standIn().RankingRows()));
}

TEST(RankingList, WritesEachRowInTheOrderReadersMayRelyOn) {
    StandInHome home(Ranking(1, 1));
    test::WriteLogTable table;
    RunControl control;
    FetchRankingList(table, control, home.sites());
    ASSERT_EQ(table.Rows().size(), 1u);
    ASSERT_FALSE(table.Rows()[0].latestChapter.empty()) << "the row must have both block texts";
    EXPECT_EQ(table.Writes(),
              (std::vector<std::string>{"row", "cell 1,0", "cell 1,1", "item", "hidden 0,0",
                                        "hidden 0,1", "cell 1,2", "cell 1,3"}));
}

TEST(RankingList, PageLimitStopsAfterThatPage) {
    StandInHome home(Ranking(3, 5));
    MemoryResultTable table;
    RunControl control;
    FetchRankingList(table, control, home.sites(), 2);

    EXPECT_EQ(RankingRequests(home.standIn()), (std::vector<Text>{"1.html", "1.html", "2.html"}));
    EXPECT_ROWS(table.Rows(), FirstRows(AsRows(home.standIn().RankingRows()), 10));
}

TEST(RankingList, SourceIsSiteAOnlyForLinksHoldingBiqugeInSmallLetters) {
    const struct {
        std::string_view link;
        const Text& source;
    } cases[] = {
        {"http://www.biquge.example/1_1/", BiqugeSource().Name()},
        {"http://host/biquge", BiqugeSource().Name()},
        {"http://www.BIQUGE.example/1_1/", LewenSource().Name()},
        {"http://www.45xs.example/1/1/", LewenSource().Name()},
        {"", LewenSource().Name()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SourceOfLink(c.link).Name(), c.source) << c.link;
    }
}

struct GridCase {
    int pages;
    int rowsPerPage;
    int firstVisibleRow;  // 0: the grid stays hidden
};

class RankingGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(RankingGrid, IsShownWhenTheFourteenthRowIsWritten) {
    const GridCase c = GetParam();
    StandInHome home(Ranking(c.pages, c.rowsPerPage));
    MemoryResultTable table;
    RunControl control;
    int firstVisible = 0;
    FetchRankingList(table, control, home.sites(), 0, [&](int row) {
        if (firstVisible == 0 && table.GridVisible()) {
            firstVisible = row;
        }
    });
    EXPECT_EQ(firstVisible, c.firstVisibleRow);
}

INSTANTIATE_TEST_SUITE_P(Rows, RankingGrid,
                         ::testing::Values(GridCase{1, 13, 0}, GridCase{1, 20, 14},
                                           GridCase{2, 7, 14}, GridCase{3, 5, 14}),
                         [](const ::testing::TestParamInfo<GridCase>& info) {
                             return "Pages" + std::to_string(info.param.pages) + "Of" +
                                    std::to_string(info.param.rowsPerPage) + "Rows";
                         });

TEST(RankingList, PauseHoldsTheRunBetweenRowsAndResumeLosesOrRepeatsNone) {
    StandInHome home(Ranking(3, 8));
    MemoryResultTable table;
    RunControl control;
    std::thread run([&] {
        FetchRankingList(table, control, home.sites(), 0, [&](int row) {
            if (row == 5 || row == 8) {  // mid-page, and at the end of a page
                control.Pause();
            }
        });
    });
    for (int heldAt : {5, 8}) {
        ASSERT_TRUE(test::Eventually([&] { return table.GridRowCount() == heldAt + 1; }));
        std::this_thread::sleep_for(150ms);
        EXPECT_EQ(table.GridRowCount(), heldAt + 1) << "a paused run wrote a row";
        control.Resume();
    }
    run.join();
    EXPECT_ROWS(table.Rows(), AsRows(home.standIn().RankingRows()));
}

TEST(RankingList, PauseDuringAPageFetchWritesNothingUntilResumed) {
    StandInHome home(Ranking(3, 4));
    home.standIn().SetFault("/topallvisit/2.html", Fault::Delay(400ms));
    MemoryResultTable table;
    RunControl control;
    std::thread run([&] { FetchRankingList(table, control, home.sites()); });
    ASSERT_TRUE(test::Eventually([&] { return PageRequested(home.standIn(), "2"); }));
    control.Pause();
    std::this_thread::sleep_for(800ms);
    EXPECT_EQ(table.GridRowCount(), 1 + 4);
    EXPECT_FALSE(PageRequested(home.standIn(), "3"));
    control.Resume();
    run.join();
    EXPECT_ROWS(table.Rows(), AsRows(home.standIn().RankingRows()));
}

TEST(RankingList, StopEndsAPausedRunForGoodAndANewRunStartsAtPageOne) {
    StandInHome home(Ranking(2, 6));
    MemoryResultTable table;
    RunControl control;
    std::thread run([&] {
        FetchRankingList(table, control, home.sites(), 0, [&](int row) {
            if (row == 3) {
                control.Pause();
            }
        });
    });
    ASSERT_TRUE(test::Eventually([&] { return table.GridRowCount() == 4; }));
    control.Stop();
    run.join();
    const std::vector<ResultRow> all = AsRows(home.standIn().RankingRows());
    EXPECT_ROWS(table.Rows(), FirstRows(all, 3));
    EXPECT_EQ(RankingRequests(home.standIn()), (std::vector<Text>{"1.html", "1.html"}));

    home.standIn().ClearRequests();
    table.Clear();
    RunControl fresh;
    FetchRankingList(table, fresh, home.sites());
    EXPECT_EQ(RankingRequests(home.standIn()), (std::vector<Text>{"1.html", "1.html", "2.html"}));
    EXPECT_ROWS(table.Rows(), all);
}

TEST(RankingList, StopAbortsASlowPageAtOnceAndWritesNothingMore) {
    StandInHome home(Ranking(2, 4));
    home.standIn().SetFault("/topallvisit/2.html", Fault::Delay(30s));
    MemoryResultTable table;
    RunControl control;
    std::thread run([&] { FetchRankingList(table, control, home.sites()); });
    ASSERT_TRUE(test::Eventually([&] { return PageRequested(home.standIn(), "2"); }));
    const auto stopped = std::chrono::steady_clock::now();
    control.Stop();
    run.join();
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 2s);
    EXPECT_ROWS(table.Rows(), FirstRows(AsRows(home.standIn().RankingRows()), 4));
}

TEST(RankingList, RowsOfAPageWhoseListsDisagreeGetEmptyTextsForWhatIsMissing) {
    namespace mk = testsites::markers;
    auto novel = [](std::string_view link, std::string_view titleMarker, std::string_view title,
                    std::string_view block) {
        std::string html = "<li>";
        if (!link.empty()) {
            html += mk::kRankingLinkStart + std::string(link) + "\">";
        }
        html += "<img src=\"x" + std::string(titleMarker) + std::string(title) + "\"></a>";
        if (!block.empty()) {
            html += mk::kRankingBlockStart + std::string(block) + mk::kRankingBlockEnd;
        }
        return html + "</li>\n";
    };
    // Six texts, then three texts and no link, then neither link nor block; the last title
    // marker has another character in place of its dot.
    const std::string page = mk::kPageCountStart + "1" + mk::kPageCountEnd + "\n" +
                             novel("http://h/biquge/7_7/", ".jpg\" alt=\"", "甲",
                                   ">作者甲<i>二<i>三<i>四<i>五<a>第九章<") +
                             novel("", ".jpg\" alt=\"", "乙", ">作者乙<i>二<i>三<") +
                             novel("", "xjpg\" alt=\"", "丙", "");
    StandInHome home(Ranking(1, 1));
    home.standIn().SetFault("/topallvisit/1.html", Fault::Status(200, Utf8ToGbk(page)));
    MemoryResultTable table;
    RunControl control;
    FetchRankingList(table, control, home.sites());

    const Text& a = BiqugeSource().Name();
    const Text& b = LewenSource().Name();
    EXPECT_ROWS(table.Rows(),
                (std::vector<ResultRow>{
                    {"1", Gbk("甲"), Gbk("作者甲"), Gbk("第九章"), "http://h/biquge/7_7/", a},
                    {"2", Gbk("乙"), Gbk("作者乙"), "", "", b},
                    {"3", Gbk("丙"), "", "", "", b},
                }));
}

struct PageFailureCase {
    const char* name;
    const char* page;  // the page that fails, and how
    Fault fault;
    std::vector<Text> requests;  // the pages asked for, in order
    std::size_t rowsKept;        // the rows of the pages before it
    PageFailure failure;
    long status;
    friend void PrintTo(const PageFailureCase& c, std::ostream* out) { *out << c.name; }
};

class RankingPageFailure : public ::testing::TestWithParam<PageFailureCase> {};

// The run ends at the page that does not arrive and says which and why; the rows before stay.
TEST_P(RankingPageFailure, EndsTheRunThereAndSaysWhy) {
    const PageFailureCase& c = GetParam();
    StandInHome home(Ranking(3, 4));
    home.standIn().SetFault(c.page, c.fault);
    MemoryResultTable table;
    RunControl control;
    const std::optional<SiteFailure> failure = FetchRankingList(table, control, home.sites());

    EXPECT_EQ(failure, (SiteFailure{home.standIn().Host(), c.failure, c.status}));
    EXPECT_EQ(RankingRequests(home.standIn()), c.requests);
    EXPECT_ROWS(table.Rows(), FirstRows(AsRows(home.standIn().RankingRows()), c.rowsKept));
    EXPECT_EQ(table.HiddenItemCount(), static_cast<int>(c.rowsKept));
}

INSTANTIATE_TEST_SUITE_P(Pages, RankingPageFailure,
                         ::testing::Values(PageFailureCase{"FirstPageResets",
                                                           "/topallvisit/1.html",
                                                           Fault::Reset(),
                                                           {"1.html"},
                                                           0,
                                                           PageFailure::kConnection,
                                                           0},
                                           PageFailureCase{"SecondPageIsBusy",
                                                           "/topallvisit/2.html",
                                                           Fault::Status(503, "busy"),
                                                           {"1.html", "1.html", "2.html"},
                                                           4,
                                                           PageFailure::kStatus,
                                                           503}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RankingList, UnreachableSiteIsAFailureNotAnEmptyList) {
    test::UnreachableHome home;
    MemoryResultTable table;
    RunControl control;
    const std::optional<SiteFailure> failure = FetchRankingList(table, control, home.sites());
    EXPECT_EQ(failure, (SiteFailure{home.Host(), PageFailure::kConnection, 0}));
    EXPECT_EQ(GbkToUtf8(SiteFailureMessage(*failure)),
              "网络错误：" + GbkToUtf8(home.Host()) + "（连接失败）");
    EXPECT_EQ(table.GridRowCount(), 1);
}

}  // namespace
}  // namespace vazoz
