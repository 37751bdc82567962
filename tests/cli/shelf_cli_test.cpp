// vazoz-cli get, shelf and update end to end: the built program run as a child process, its
// HOME pointing at the loopback stand-in, its shelf a real SQLite file in that HOME.
#include <gtest/gtest.h>

#include <signal.h>
#include <algorithm>

#include <chrono>
#include <thread>

#include "net/encoding.h"
#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/stand_in_home.h"

namespace vazoz {
namespace {

using namespace std::chrono_literals;
using test::ChildExit;
using test::StandInHome;
using testsites::Fault;
using testsites::HardCase;
using testsites::NovelInfo;
using testsites::Site;

std::string U(const Text& gbk) {
    return GbkToUtf8(gbk);
}

// The stand-in's home with a folder for the books, and the program run inside it.
class ShelfHome {
  public:
    ShelfHome() { std::filesystem::create_directory(Books()); }

    testsites::StandIn& Sites() { return home_.standIn(); }
    std::filesystem::path Books() const { return home_.path() / "books"; }
    std::filesystem::path Book(const NovelInfo& novel, std::string_view extension = ".txt") const {
        return Books() / (U(novel.title) + std::string(extension));
    }

    ChildExit Run(std::vector<std::string> args) const {
        return test::RunChild(VAZOZ_CLI_PROGRAM, args, Environment()).value_or(ChildExit{});
    }
    std::vector<std::string> Environment() const {
        return {"HOME=" + home_.path().string(),
                "XDG_CONFIG_HOME=" + (home_.path() / ".config").string()};
    }
    ChildExit Download(const NovelInfo& novel) const {
        return Run({"download", U(novel.source), U(novel.url), U(novel.title), "--folder",
                    Books().string()});
    }

    // The line `shelf` prints for the novel.
    std::string ShelfLine(const NovelInfo& novel, int written, int listed, bool complete,
                          std::string_view extension = ".txt") const {
        return U(novel.title) + "\t" + U(novel.source) + "\t" + std::to_string(written) + "\t" +
               std::to_string(listed) + "\t" + (complete ? "完成" : "未完成") + "\t" +
               Book(novel, extension).string() + "\t" + U(novel.url) + "\n";
    }

  private:
    StandInHome home_;
};

const NovelInfo& FirstOrdinary(const testsites::StandIn& sites, Site site) {
    for (const NovelInfo& novel : sites.Novels()) {
        if (!novel.hardCase && novel.site == site) {
            return novel;
        }
    }
    throw std::logic_error("no ordinary novel");
}

TEST(CliShelf, IsEmptyBeforeTheFirstDownload) {
    const ShelfHome home;
    const ChildExit exit = home.Run({"shelf"});
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.out, "");
    EXPECT_EQ(exit.err, "");
}

TEST(CliShelf, ListsTheNovelsInTheOrderTheyCameAndRemovesOneWithoutItsFile) {
    ShelfHome home;
    const NovelInfo& first = FirstOrdinary(home.Sites(), Site::B);
    const NovelInfo& second = FirstOrdinary(home.Sites(), Site::A);
    ASSERT_EQ(home.Download(first).status, 0);
    ASSERT_EQ(home.Download(second).status, 0);
    ASSERT_EQ(home.Download(first).status, 0) << "a second download keeps the first place";

    const int n = first.chapterCount;
    ChildExit exit = home.Run({"shelf"});
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.out, home.ShelfLine(first, n, n, true) + home.ShelfLine(second, n, n, true));

    exit = home.Run({"shelf", "--remove", U(first.title)});
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.out + exit.err, "");
    EXPECT_EQ(home.Run({"shelf"}).out, home.ShelfLine(second, n, n, true));
    EXPECT_EQ(test::ReadBytes(home.Book(first)), home.Sites().DownloadedFile(first));

    exit = home.Run({"shelf", "--remove", U(first.title)});
    EXPECT_EQ(exit.status, 2);
    EXPECT_EQ(exit.err, "书架上没有：" + U(first.title) + "\n");
}

struct GetCase {
    const char* name;
    HardCase searched;               // the title typed is this novel's search word
    std::vector<std::string> extra;  // after TITLE and --folder DIR
    std::optional<Site> downloaded;  // the site of the novel downloaded; none: nothing found
    std::string_view extension = ".txt";
};

class CliGet : public ::testing::TestWithParam<GetCase> {};

TEST_P(CliGet, DownloadsTheFirstRowOfTheSearchAndShelvesIt) {
    const GetCase& c = GetParam();
    ShelfHome home;
    const Text word = home.Sites().SearchWord(c.searched);
    const ChildExit exit = home.Run([&] {
        std::vector<std::string> args = {"get", U(word), "--folder", home.Books().string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        return args;
    }());
    if (!c.downloaded) {
        EXPECT_EQ(exit.status, 1);
        EXPECT_EQ(exit.err, "未找到此小说\n");
        EXPECT_EQ(exit.out, "");
        EXPECT_TRUE(std::filesystem::is_empty(home.Books()));
        EXPECT_EQ(home.Run({"shelf"}).out, "");
        return;
    }
    // The first search row of that site: the rows come in the order the stand-in expects them.
    const NovelInfo* novel = nullptr;
    for (const testsites::ExpectedRow& row : home.Sites().SearchRows(word)) {
        for (const NovelInfo& candidate : home.Sites().Novels()) {
            if (novel == nullptr && candidate.url == row.url && candidate.site == *c.downloaded) {
                novel = &candidate;
            }
        }
    }
    ASSERT_NE(novel, nullptr);
    EXPECT_EQ(exit.status, 0) << exit.out << exit.err;
    EXPECT_NE(exit.out.find("》下载完成"), std::string::npos) << exit.out;
    const int n = novel->chapterCount;
    EXPECT_EQ(home.Run({"shelf"}).out, home.ShelfLine(*novel, n, n, true, c.extension));
    const std::string book = test::ReadBytes(home.Book(*novel, c.extension));
    if (c.extension == ".epub") {
        EXPECT_TRUE(book.starts_with("PK")) << "a zip archive";
    } else if (std::find(c.extra.begin(), c.extra.end(), "utf8") != c.extra.end()) {
        EXPECT_EQ(book, GbkToUtf8(home.Sites().DownloadedFile(*novel)));
    } else {
        EXPECT_EQ(book, home.Sites().DownloadedFile(*novel));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Searches, CliGet,
    ::testing::Values(
        GetCase{"OnBothSitesTakesSiteAsRow", HardCase::OnBothSites, {}, Site::A},
        GetCase{"SourceLewen", HardCase::OnBothSites, {"--source", "乐文"}, Site::B},
        GetCase{"SourceBiquge", HardCase::OnBothSites, {"--source", "笔趣阁"}, Site::A},
        GetCase{"OnlySiteB", HardCase::LongSynopsis, {"--jobs", "3"}, Site::B},
        GetCase{"SourceWithoutARow", HardCase::LongSynopsis, {"--source", "笔趣阁"}, {}},
        GetCase{"NotFound", HardCase::OnlyInsideLongerTitles, {}, {}},
        GetCase{"Utf8", HardCase::OnBothSites, {"--format", "utf8"}, Site::A},
        GetCase{"Epub", HardCase::OnBothSites, {"--format", "epub"}, Site::A, ".epub"}),
    [](const auto& info) { return std::string(info.param.name); });

// A novel downloaded whole, then grown on the stand-in by three chapters.
class GrownNovel : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(home_.Download(novel_).status, 0);
        home_.Sites().AddChapters(novel_, 3);
        home_.Sites().ClearRequests();
    }

    ShelfHome home_;
    const NovelInfo& novel_ = FirstOrdinary(home_.Sites(), Site::A);
    const int before_ = novel_.chapterCount;
};

TEST_F(GrownNovel, CheckSaysWhatAnUpdateWouldAddAndWritesNothing) {
    const std::string title = U(novel_.title);
    const std::string source = U(novel_.source);
    const int n = before_;
    ChildExit exit = home_.Run({"update", title, "--check"});
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.out, title + "\t" + source + "\t" + std::to_string(n) + "\t" +
                            std::to_string(n + 3) + "\t新增 3 章\n");
    EXPECT_EQ(home_.Sites().Requests().size(), 1u) << "the chapter list only";
    EXPECT_EQ(home_.Run({"shelf"}).out, home_.ShelfLine(novel_, n, n + 3, true));

    ASSERT_EQ(home_.Run({"update", title}).status, 0);
    exit = home_.Run({"update", "--all", "--check"});
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.out, title + "\t" + source + "\t" + std::to_string(n + 3) + "\t" +
                            std::to_string(n + 3) + "\t已是最新\n");

    home_.Sites().SetFault(novel_.url, Fault::Status(500, ""));
    exit = home_.Run({"update", "--all", "--check", "--retries", "0"});
    EXPECT_EQ(exit.status, 1);
    EXPECT_EQ(exit.out, title + "\t" + source + "\t" + std::to_string(n + 3) +
                            "\t?\t目录页失败（服务器错误 500）\n");
}

TEST_F(GrownNovel, UpdateTellsByItsExitStatusWhetherEveryNamedNovelIsWhole) {
    const std::string title = U(novel_.title);
    const Text newChapter = home_.Sites().Chapter(novel_, before_ + 2).url;
    home_.Sites().SetFault(newChapter, Fault::Status(503, ""));
    ChildExit exit = home_.Run({"update", title, "--retries", "0"});
    EXPECT_EQ(exit.status, 1) << exit.out;
    EXPECT_EQ(home_.Run({"shelf"}).out, home_.ShelfLine(novel_, before_ + 1, before_ + 3, false));

    home_.Sites().ClearFaults();
    exit = home_.Run({"update", "--all", "--jobs", "2"});
    EXPECT_EQ(exit.status, 0) << exit.out;
    EXPECT_NE(exit.out.find("》更新完成：新增 2 章"), std::string::npos) << exit.out;
    EXPECT_EQ(test::ReadBytes(home_.Book(novel_)), home_.Sites().DownloadedFile(novel_));
    EXPECT_EQ(home_.Run({"shelf"}).out, home_.ShelfLine(novel_, before_ + 3, before_ + 3, true));

    exit = home_.Run({"update", title, "不在书架上"});
    EXPECT_EQ(exit.status, 2);
    EXPECT_EQ(exit.err, "书架上没有：不在书架上\n");
    EXPECT_EQ(exit.out, "") << "nothing is updated when a title is wrong";
}

TEST_F(GrownNovel, CtrlCDuringAnUpdateKeepsCompleteRecordsAndTheNextUpdateFinishes) {
    const Text stalled = home_.Sites().Chapter(novel_, before_ + 2).url;
    home_.Sites().SetFault(stalled, Fault::Stall(30s));
    test::ChildProcess child(VAZOZ_CLI_PROGRAM, {"update", U(novel_.title)}, home_.Environment());
    std::string expected;
    for (int n = 1; n <= before_ + 1; ++n) {
        expected += home_.Sites().Chapter(novel_, n).record;
    }
    // At the stalled chapter, the one before it in the book.
    ASSERT_TRUE(test::Eventually([&] {
        return home_.Sites().Requests().size() >= 3 &&
               test::ReadBytes(home_.Book(novel_)) == expected;
    }));
    child.Signal(SIGINT);
    const std::optional<ChildExit> exit = child.Finish(5s);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status, 130);
    EXPECT_NE(
        exit->out.find("《" + U(novel_.title) + "》已停止：已保存 " + std::to_string(before_ + 1) +
                       "/" + std::to_string(before_ + 3) + " 章\n"),
        std::string::npos)
        << exit->out;
    EXPECT_EQ(test::ReadBytes(home_.Book(novel_)), expected);
    EXPECT_EQ(home_.Run({"shelf"}).out, home_.ShelfLine(novel_, before_ + 1, before_ + 3, false));

    home_.Sites().ClearFaults();
    EXPECT_EQ(home_.Run({"update", U(novel_.title)}).status, 0);
    EXPECT_EQ(test::ReadBytes(home_.Book(novel_)), home_.Sites().DownloadedFile(novel_));
}

// Ctrl-C while `update --all` works on two novels at once: each keeps the records it completed,
// the log ends with the stop line of the first, and the next update finishes both.
TEST(ShelfCli, CtrlCDuringAnUpdateOfTwoNovelsAtOnceKeepsEachOnesCompleteRecords) {
    ShelfHome home;
    testsites::StandIn& sites = home.Sites();
    const std::vector<const NovelInfo*> novels = {&FirstOrdinary(sites, Site::A),
                                                  &FirstOrdinary(sites, Site::B)};
    std::vector<Text> stalled;
    for (const NovelInfo* novel : novels) {
        ASSERT_EQ(home.Download(*novel).status, 0);
        sites.AddChapters(*novel, 3);
        const Text url = sites.Chapter(*novel, novel->chapterCount - 1).url;
        sites.SetFault(url, Fault::Stall(30s));
        const std::size_t host = url.find("127.0.0.1");
        stalled.push_back(url.substr(url.find('/', host)));
    }
    test::ChildProcess child(VAZOZ_CLI_PROGRAM, {"update", "--all"}, home.Environment());
    const auto bothStalled = [&] {
        int seen = 0;
        for (const testsites::LoggedRequest& request : sites.Requests()) {
            seen += std::count(stalled.begin(), stalled.end(), request.Path()) > 0 ? 1 : 0;
        }
        return seen == 2;
    };
    // Each novel's records before its stalled chapter.
    std::vector<std::string> expected;
    for (const NovelInfo* novel : novels) {
        expected.emplace_back();
        for (int n = 1; n <= novel->chapterCount - 2; ++n) {
            expected.back() += sites.Chapter(*novel, n).record;
        }
    }
    const auto booksSoFar = [&] {
        for (std::size_t i = 0; i < novels.size(); ++i) {
            if (test::ReadBytes(home.Book(*novels[i])) != expected[i]) {
                return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(test::Eventually([&] { return bothStalled() && booksSoFar(); }))
        << "the two novels were not at their chapters at once";
    child.Signal(SIGINT);
    const std::optional<ChildExit> exit = child.Finish(5s);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status, 130);
    const std::string stop = "》已停止：已保存 ";
    const std::size_t first = exit->out.find(stop);
    EXPECT_NE(first, std::string::npos) << exit->out;
    EXPECT_EQ(exit->out.find(stop, first + 1), std::string::npos) << exit->out;
    for (std::size_t i = 0; i < novels.size(); ++i) {
        EXPECT_TRUE(test::ReadBytes(home.Book(*novels[i])) == expected[i]) << U(novels[i]->title);
    }

    sites.ClearFaults();
    EXPECT_EQ(home.Run({"update", "--all"}).status, 0);
    for (const NovelInfo* novel : novels) {
        EXPECT_TRUE(test::ReadBytes(home.Book(*novel)) == sites.DownloadedFile(*novel))
            << U(novel->title);
    }
}

}  // namespace
}  // namespace vazoz
