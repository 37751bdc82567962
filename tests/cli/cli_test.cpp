// vazoz-cli end to end: the built program run as a child process, its HOME pointing at the
// loopback stand-in of the sites.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

#include "catalogue/novel_details.h"
#include "catalogue/search.h"
#include "net/encoding.h"
#include "net/http.h"
#include "settings/version.h"
#include "sites/biquge/biquge_source.h"
#include "tests/support/child_process.h"
#include "tests/support/stand_in_home.h"
#include "tests/support/unreachable_home.h"

namespace vazoz {
namespace {

using namespace std::chrono_literals;
using test::ChildExit;
using test::StandInHome;
using testsites::ExpectedRow;
using testsites::Fault;
using testsites::HardCase;

const std::string kProgram = VAZOZ_CLI_PROGRAM;

std::vector<std::string> Environment(const StandInHome& home) {
    return {"HOME=" + home.path().string(),
            "XDG_CONFIG_HOME=" + (home.path() / ".config").string()};
}

// Runs the program to its end. A missing result means the time limit passed: that is recorded as a
// failure without stopping the test, and the caller gets an empty ChildExit, so its own checks
// still run and may fail too.
ChildExit RunCli(const StandInHome& home, const std::vector<std::string>& args) {
    std::optional<ChildExit> exit = test::RunChild(kProgram, args, Environment(home));
    if (!exit) {
        ADD_FAILURE() << "vazoz-cli did not end in time";
        return ChildExit{};
    }
    return *exit;
}

// A field as the terminal shows it: without the carriage return a cut text may end with.
std::string Shown(const Text& field) {
    std::string shown = GbkToUtf8(field);
    std::erase(shown, '\r');
    return shown;
}

// The lines a listing command prints for these rows (UTF-8, tab-separated).
std::string Lines(const std::vector<ExpectedRow>& rows, std::size_t count = SIZE_MAX) {
    std::string lines;
    // The default SIZE_MAX means all rows, because the loop takes the smaller of count and
    // rows.size(); a count past the end gives them all too, and 0 gives an empty string.
    for (std::size_t i = 0; i < std::min(count, rows.size()); ++i) {
        const ExpectedRow& r = rows[i];
        for (const Text* field : {&r.index, &r.title, &r.author, &r.latestChapter, &r.url}) {
            lines += Shown(*field) + "\t";
        }
        lines += Shown(r.source) + "\n";
    }
    return lines;
}

// One command line and what must come of it. In the table below status 0 goes with help or version
// text on standard output and status 2 with a refusal on standard error, so exactly one of inOut
// and inErr is filled.
struct CallCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string inOut;  // a text standard output must hold (empty: output must be empty)
    std::string inErr;  // a text standard error must hold (empty: no output there)
};

class CliCall : public ::testing::TestWithParam<CallCase> {};

TEST_P(CliCall, AnswersWithUsageOrRefusalAndSendsNoRequest) {
    const CallCase& c = GetParam();
    StandInHome home;
    const ChildExit exit = RunCli(home, c.args);
    EXPECT_EQ(exit.status, c.status);
    if (c.inOut.empty()) {
        EXPECT_EQ(exit.out, "");
    } else {
        EXPECT_NE(exit.out.find(c.inOut), std::string::npos) << exit.out;
    }
    if (c.inErr.empty()) {
        EXPECT_EQ(exit.err, "");
    } else {
        EXPECT_NE(exit.err.find(c.inErr), std::string::npos) << exit.err;
    }
    // A refusal has to come before the first request, so a mistyped call costs the sites nothing;
    // help and version are held to the same.
    EXPECT_TRUE(home.standIn().Requests().empty());
    // CacheFolder() is asked in the test's process and still names the child's folder, because
    // StandInHome sets HOME and XDG_CONFIG_HOME here to the same paths that Environment() hands
    // over.
    EXPECT_FALSE(std::filesystem::exists(FsPath(CacheFolder()) / "bookshelf.sqlite"))
        << "a refused call puts nothing on the shelf";
}

const char kUsage[] = "用法 / Usage: vazoz-cli ";

// Repeats whole units, so a character of several bytes is not split, and times counts units, not
// bytes: "书" 100 times is 300 bytes but 100 characters.
std::string RepeatedUtf8(const std::string& unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += unit;
    }
    return out;
}

// Limits are tried one step outside: 101 characters (an "x" and 100 of "书") against a cap of 100,
// and 17 connections against 1 to 16. SearchTitleNotUtf8 passes two bytes that are not valid
// UTF-8, SearchTitleOutsideGbk a valid character that GBK lacks; both must end in a message naming
// GBK. Format names are matched by case, so "EPUB" is refused. Each case's name becomes part of a
// test name and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Calls, CliCall,
    ::testing::Values(
        CallCase{"Help", {"--help"}, 0, "vazoz-cli COMMAND", ""},
        CallCase{
            "Version", {"--version"}, 0, "vazoz-cli " + std::string(kProgramVersion) + "\n", ""},
        CallCase{"SearchHelp", {"search", "--help"}, 0, "vazoz-cli search TITLE", ""},
        CallCase{"RankHelp", {"rank", "-h"}, 0, "vazoz-cli rank [--pages N]", ""},
        CallCase{"DetailsHelp", {"details", "乐文", "--help"}, 0, "details SOURCE URL", ""},
        CallCase{"NoCommand", {}, 2, "", kUsage},
        CallCase{"UnknownCommand", {"find", "x"}, 2, "", "unknown command: find"},
        CallCase{"SearchWithoutTitle", {"search"}, 2, "", "vazoz-cli search TITLE"},
        CallCase{"SearchWithTwoTitles", {"search", "a", "b"}, 2, "", kUsage},
        CallCase{"SearchEmptyTitle", {"search", ""}, 2, "", "TITLE is empty"},
        CallCase{"SearchTitleOutsideGbk", {"search", "书\U0001D11E"}, 2, "", "GBK"},
        CallCase{"SearchUnknownOption", {"search", "--exact", "书"}, 2, "", "未知选项：--exact"},
        CallCase{"SearchTitleNotUtf8", {"search", "\xB0\xA1"}, 2, "", "GBK"},
        CallCase{"SearchTitleOverTheCap",
                 {"search", "x" + RepeatedUtf8("书", 100)},
                 2,
                 "",
                 "书名太长：最多 100 个字"},
        CallCase{"RankPagesMissing", {"rank", "--pages"}, 2, "", kUsage},
        CallCase{"RankPagesZero", {"rank", "--pages", "0"}, 2, "", "positive"},
        CallCase{"RankPagesNotANumber", {"rank", "--pages", "2x"}, 2, "", "positive"},
        CallCase{"RankStrayArgument", {"rank", "all"}, 2, "", kUsage},
        CallCase{"RankUnknownOption", {"rank", "--page", "3"}, 2, "", "未知选项：--page"},
        CallCase{"DetailsWithoutUrl", {"details", "乐文"}, 2, "", "SOURCE"},
        CallCase{"DetailsUnknownSource", {"details", "起点", "http://h/1/"}, 2, "", "SOURCE"},
        CallCase{"DetailsCoverWithoutFile",
                 {"details", "乐文", "http://h/1/", "--cover"},
                 2,
                 "",
                 "缺少文件名：--cover FILE"},
        CallCase{"DownloadUnknownFormat",
                 {"download", "乐文", "http://h/1/", "书", "--format", "xyz"},
                 2,
                 "",
                 "unknown format: xyz"},
        CallCase{"DownloadFormatInCapitals",
                 {"download", "乐文", "http://h/1/", "书", "--format", "EPUB"},
                 2,
                 "",
                 "unknown format: EPUB"},
        CallCase{"DownloadUnknownOption",
                 {"download", "乐文", "http://h/1/", "书", "--job", "2"},
                 2,
                 "",
                 "未知选项：--job"},
        CallCase{"DownloadUnknownSource",
                 {"download", "biquge", "http://h/1/", "书"},
                 2,
                 "",
                 "SOURCE is 笔趣阁, 乐文 or a source's name, not biquge"},
        CallCase{"GetUnknownFormat", {"get", "书", "--format", "txt"}, 2, "", "unknown format"},
        CallCase{"GetWithoutTitle", {"get", "--jobs", "2"}, 2, "", "vazoz-cli get TITLE"},
        CallCase{"GetUnknownSource", {"get", "书", "--source", "起点"}, 2, "", "--source"},
        CallCase{"GetOptionTwice",
                 {"get", "书", "--jobs", "2", "--jobs", "3"},
                 2,
                 "",
                 "选项重复：--jobs"},
        CallCase{"GetFolderWithoutDir",
                 {"get", "书", "--folder", "--jobs", "2"},
                 2,
                 "",
                 "缺少文件夹：--folder DIR"},
        CallCase{"GetHelp", {"get", "--help"}, 0, "--format F", ""},
        CallCase{"ShelfStrayArgument", {"shelf", "all"}, 2, "", "vazoz-cli shelf"},
        CallCase{
            "ShelfRemoveWithoutTitle", {"shelf", "--remove"}, 2, "", "缺少书名：--remove TITLE"},
        CallCase{"UpdateWithoutTitle", {"update"}, 2, "", "--all"},
        CallCase{"UpdateTitleAndAll", {"update", "书", "--all"}, 2, "", "--all"},
        CallCase{"UpdateKeepsItsFormat",
                 {"update", "--all", "--format", "epub"},
                 2,
                 "",
                 "未知选项：--format"},
        CallCase{"UpdateJobsOutOfRange", {"update", "--all", "--jobs", "9"}, 2, "", "--jobs"},
        CallCase{"UpdateConnectionsOutOfRange",
                 {"update", "--all", "--connections", "17"},
                 2,
                 "",
                 "--connections 须为 1–16 的整数"},
        CallCase{"GetConnectionsNotANumber",
                 {"get", "书", "--connections", "four"},
                 2,
                 "",
                 "--connections takes a whole number from 1 to 16"},
        CallCase{"UpdateHelp", {"update", "-h"}, 0, "--check", ""},
        CallCase{"SourceHelp", {"source", "import", "--help"}, 0, "source import FILE|URL", ""},
        CallCase{"SourceWithoutSubcommand", {"source"}, 2, "", "SUBCOMMAND is missing"},
        CallCase{"SourceUnknownSubcommand", {"source", "show"}, 2, "", "未知子命令：show"},
        CallCase{"SourceImportWithoutInput", {"source", "import"}, 2, "", "expected FILE or URL"},
        CallCase{"SourceImportUnknownOption",
                 {"source", "import", "--force", "s.json"},
                 2,
                 "",
                 "未知选项：--force"},
        CallCase{"SourceListStrayArgument", {"source", "list", "all"}, 2, "", "unexpected"},
        CallCase{"SourceEnableWithoutName", {"source", "enable"}, 2, "", "expected NAME"},
        CallCase{"SourceRemoveWithoutName", {"source", "remove"}, 2, "", "expected NAME"},
        CallCase{"SourceCheckWithoutFile", {"source", "check"}, 2, "", "expected FILE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliSearch, PrintsSiteAsRowThenSiteBsAsTabSeparatedLines) {
    StandInHome home;
    const Text word = home.standIn().SearchWord(HardCase::OnBothSites);
    const ChildExit exit = RunCli(home, {"search", GbkToUtf8(word)});
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.out, Lines(home.standIn().SearchRows(word)));
    EXPECT_EQ(exit.err, "");
}

// Finding nothing ends with 1, not the 2 of a refused call, so a script can tell them apart;
// standard output stays empty, so the message cannot be taken for a row.
TEST(CliSearch, WithoutAHitSaysSoOnStandardErrorAndFails) {
    StandInHome home;
    const Text word = home.standIn().SearchWord(HardCase::OnlyInsideLongerTitles);
    const ChildExit exit = RunCli(home, {"search", GbkToUtf8(word)});
    EXPECT_EQ(exit.status, 1);
    EXPECT_EQ(exit.out, "");
    EXPECT_EQ(exit.err, "未找到此小说\n");
}

// The host is known only once the home exists, while the cases are written down before, so the
// test fills it in just ahead of the call.
struct UnreachableCase {
    const char* name;
    std::vector<std::string> args;  // "HOST" stands for the unreachable sites' host
    // GoogleTest finds this by argument lookup and shows the case's name in its messages instead
    // of the struct's bytes.
    friend void PrintTo(const UnreachableCase& c, std::ostream* out) { *out << c.name; }
};

class CliUnreachable : public ::testing::TestWithParam<UnreachableCase> {};

// With the sites refusing every connection each catalogue command says so and fails, instead of
// printing nothing, printing a bare source line, or saying "未找到此小说".
TEST_P(CliUnreachable, SaysNetworkErrorWithTheSiteAndReasonAndFails) {
    test::UnreachableHome home;
    const std::string host = GbkToUtf8(home.Host());
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args) {
        // Replaces the first HOST in an argument, 4 being its length: the address given to details
        // gets the real host, while "rank" passes unchanged.
        if (const std::size_t at = arg.find("HOST"); at != std::string::npos) {
            arg.replace(at, 4, host);
        }
    }
    const std::optional<ChildExit> exit = test::RunChild(
        kProgram, args,
        {"HOME=" + home.path().string(), "XDG_CONFIG_HOME=" + (home.path() / ".config").string()});
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status, 1);
    EXPECT_EQ(exit->out, "");
    // An exact match, so the error must be said once per run, even by a command that asks more
    // than one site.
    EXPECT_EQ(exit->err, "网络错误：" + host + "（连接失败）\n");
    EXPECT_FALSE(std::filesystem::exists(FsPath(CacheFolder()) / "bookshelf.sqlite"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliUnreachable,
    ::testing::Values(UnreachableCase{"Rank", {"rank"}},
                      UnreachableCase{"Details", {"details", "笔趣阁", "http://HOST/biquge/1_1/"}},
                      UnreachableCase{"Search", {"search", "九州风云录"}},
                      UnreachableCase{"Get", {"get", "九州风云录"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliSearch, PrintsTheRowsOfTheSiteThatAnsweredAndFailsForTheOther) {
    StandInHome home;
    const Text word = home.standIn().SearchWord(HardCase::OnBothSites);
    // The fault sits on site A's search address alone, so site B still answers the same word and
    // the run has both a failure to report and rows to print.
    home.standIn().SetFault(SiteASearchUrl(home.sites(), word), Fault::Status(502, "bad"));
    const ChildExit exit = RunCli(home, {"search", GbkToUtf8(word)});
    EXPECT_EQ(exit.status, 1);
    // Starts from the rows of a search that both sites answer; taking off the first is enough only
    // because site A gives one row for this word and it comes first.
    std::vector<ExpectedRow> siteB = home.standIn().SearchRows(word);
    siteB.erase(siteB.begin());  // site A's row
    // Rows are numbered as printed, not by site: with site A's row gone, the row that was 2
    // becomes 1, so the expected indexes are counted again from 1.
    for (std::size_t i = 0; i < siteB.size(); ++i) {
        siteB[i].index = IntToText(static_cast<int>(i) + 1);
    }
    EXPECT_EQ(exit.out, Lines(siteB));
    EXPECT_EQ(exit.err, "网络错误：" + GbkToUtf8(home.standIn().Host()) + "（服务器错误 502）\n");
}

TEST(CliRank, PrintsEveryRowOfEveryPageOrStopsAfterPageN) {
    StandInHome home;
    const testsites::StandIn& standIn = home.standIn();
    const std::vector<ExpectedRow> rows = standIn.RankingRows();
    // The division gives the page size only if each ranking page holds the same number of rows;
    // the check of two pages below depends on that.
    const std::size_t perPage = rows.size() / static_cast<std::size_t>(standIn.RankingPageCount());

    const ChildExit all = RunCli(home, {"rank"});
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.out, Lines(rows));
    const ChildExit two = RunCli(home, {"rank", "--pages", "2"});
    EXPECT_EQ(two.status, 0);
    EXPECT_EQ(two.out, Lines(rows, 2 * perPage));
}

TEST(CliRank, CtrlCStopsAWaitingRunAtOnceKeepingThePrintedRows) {
    StandInHome home;
    // Page 1 comes without delay and page 2 is held back for 30 seconds, so the child prints the
    // first rows and is then left waiting on the network when the signal arrives.
    home.standIn().SetFault("/topallvisit/2.html", Fault::Delay(30s));
    const std::vector<ExpectedRow> rows = home.standIn().RankingRows();
    // The rows of page 1, taking the ranking as three pages of equal size; both the wait and the
    // last check count on it.
    const std::size_t perPage = rows.size() / 3;
    test::ChildProcess child(kProgram, {"rank"}, Environment(home));
    ASSERT_TRUE(child.WaitForOutput(
        [&](const std::string& out) {
            // Each row ends with one newline, so this holds once page 1 is out in full, and the
            // held page cannot add rows meanwhile. Rows kept back until the end of the run would
            // time out here.
            return static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')) == perPage;
        },
        20s));
    const auto interrupted = std::chrono::steady_clock::now();
    child.Signal(SIGINT);
    // Finish may wait 5 seconds, longer than the 2 allowed below, so a slow stop still yields an
    // exit to check. Both lie well under the 30 of the held page, so sitting out the delay cannot
    // pass.
    const std::optional<ChildExit> exit = child.Finish(5s);
    ASSERT_TRUE(exit);
    EXPECT_LT(std::chrono::steady_clock::now() - interrupted, 2s);
    // 130 is 128 plus 2, the number of SIGINT: the status shells give for a program ended by
    // Ctrl-C.
    EXPECT_EQ(exit->status, 130);
    EXPECT_EQ(exit->out, Lines(rows, perPage));
}

struct DetailsCase {
    const char* name;
    HardCase novel;
    bool placeholder;  // the cover written is the built-in picture
};

class CliDetails : public ::testing::TestWithParam<DetailsCase> {};

TEST_P(CliDetails, PrintsTheSourceHostThenTheSynopsisAndWritesTheCover) {
    const DetailsCase& c = GetParam();
    StandInHome home;
    const testsites::NovelInfo& novel = home.standIn().Novel(c.novel);
    const std::filesystem::path cover = home.path() / "cover.img";
    const ChildExit exit = RunCli(home, {"details", GbkToUtf8(novel.source), GbkToUtf8(novel.url),
                                         "--cover", cover.string()});
    EXPECT_EQ(exit.status, 0);
    // The synopsis may hold CRLF line ends but is printed with plain newlines, so the expected
    // text is changed the same way and then closed by one more newline.
    EXPECT_EQ(exit.out, "来源：" + home.standIn().Host() + "\n" +
                            GbkToUtf8(Replace(novel.synopsis, "\r\n", "\n")) + "\n");
    EXPECT_EQ(exit.err, "");
    EXPECT_EQ(test::ReadBytes(cover),
              c.placeholder ? PlaceholderCover().raw : novel.coverBytes.raw);
}

INSTANTIATE_TEST_SUITE_P(Novels, CliDetails,
                         ::testing::Values(DetailsCase{"SiteA", HardCase::SynopsisEntities, false},
                                           DetailsCase{"SiteB", HardCase::LongSynopsis, false},
                                           DetailsCase{"SiteBWithoutCover", HardCase::NoCover,
                                                       true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parent folder is missing, so the write fails, which also shows that the command does not
// create folders for the cover. Standard output is left unchecked.
TEST(CliDetails, ReportsACoverFileThatCannotBeWritten) {
    StandInHome home;
    const testsites::NovelInfo& novel = home.standIn().Novel(HardCase::LongSynopsis);
    const std::string cover = (home.path() / "no such folder" / "cover.img").string();
    const ChildExit exit =
        RunCli(home, {"details", GbkToUtf8(novel.source), GbkToUtf8(novel.url), "--cover", cover});
    EXPECT_EQ(exit.status, 1);
    EXPECT_NE(exit.err.find("cannot write the cover file"), std::string::npos) << exit.err;
}

}  // namespace
}  // namespace vazoz
