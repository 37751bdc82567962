// vazoz-cli download as a user runs it: a child process against the loopback stand-in.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "net/encoding.h"
#include "settings/paths.h"
#include "tests/jobs/download_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/clock_free_log.h"
#include "tests/support/eventually.h"

namespace vazoz {
namespace {

using test::DownloadFixture;
using test::WithoutClock;
using testsites::NovelInfo;
using testsites::Site;

// One run of the program that this build made, with the test's own environment.
class Child {
  public:
    explicit Child(const std::vector<std::string>& args) : process_(VAZOZ_CLI_PROGRAM, args, {}) {}

    void Signal(int signal) { process_.Signal(signal); }

    // Waits up to a minute for the program to end; a status of -1 when it did not.
    test::ChildExit Wait() {
        return process_.Finish(std::chrono::seconds(60)).value_or(test::ChildExit{});
    }

  private:
    test::ChildProcess process_;
};

std::string U(const Text& gbk) {
    return GbkToUtf8(gbk);
}

std::vector<std::string> Arguments(const NovelInfo& novel, const Text& title) {
    return {"download", U(novel.source), U(novel.url), U(title)};
}

TEST(DownloadCommand, WritesTheFileAndPrintsTheLogAsTheWindowShowsIt) {
    DownloadFixture fixture;
    const NovelInfo& novel = fixture.Sites().Novel(testsites::HardCase::TrickyChaptersA);
    fixture.SetSetting(ShowChaptersKey(), Gbk("真"));
    const test::ChildExit run = Child(Arguments(novel, novel.title)).Wait();

    std::string log = "[T]正在下载：《" + U(novel.title) + "》\n";
    for (const testsites::ChapterInfo& chapter : fixture.Sites().Chapters(novel)) {
        log += "章节：" + U(chapter.title) + " 下载完成\n";
    }
    log += "[T]《" + U(novel.title) + "》下载完成\n[T]共用时：N秒\n";
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(WithoutClock(run.out), log);
    EXPECT_EQ(run.err, "") << "no progress line when standard error is no terminal";
    EXPECT_EQ(fixture.FileBytes(novel.title), fixture.Sites().DownloadedFile(novel));
}

TEST(DownloadCommand, TellsByItsExitStatusWhetherTheFileWasWritten) {
    const struct {
        const char* name;
        std::vector<std::string> extra;  // after SOURCE URL TITLE
        const char* folderUnderHome;     // where the file must be; nullptr: nowhere
        int exitStatus;
        const char* lastLine;         // the novel's closing line, without stamp
        bool failingChapter = false;  // the second chapter always answers 503
    } cases[] = {
        {"settings folder", {}, "downloads", 0, "》下载完成"},
        {"folder option", {"--folder", "{home}/chosen"}, "chosen", 0, "》下载完成"},
        {"new folders", {"--folder", "{home}/new/dir/"}, "new/dir", 0, "》下载完成"},
        {"four at once", {"--jobs", "4", "--retries", "0"}, "downloads", 0, "》下载完成"},
        {"incomplete",
         {"--retries", "1", "--retry-wait", "0"},
         nullptr,
         1,
         "下载未完成：已保存 1/",
         true},
        // A folder path that names a file: the same failure line, for the path under it.
        {"folder is a file", {"--folder", "{home}/plain"}, nullptr, 1, "无法写入文件："},
    };
    for (const auto& c : cases) {
        DownloadFixture fixture;
        std::filesystem::create_directory(fixture.Home() / "chosen");
        std::ofstream(fixture.Home() / "plain") << "not a folder";
        const NovelInfo& novel = fixture.Sites().Novels().front();
        if (c.failingChapter) {
            fixture.Sites().SetFault(test::PathOf(fixture.Sites().Chapter(novel, 2).url),
                                     testsites::Fault::Status(503, ""));
        }
        std::vector<std::string> args = Arguments(novel, novel.title);
        for (std::string arg : c.extra) {
            if (arg.starts_with("{home}")) {
                arg = fixture.Home().string() + arg.substr(6);
            }
            args.push_back(arg);
        }
        const test::ChildExit run = Child(args).Wait();
        EXPECT_EQ(run.status, c.exitStatus) << c.name;
        EXPECT_NE(run.out.find(c.lastLine), std::string::npos) << c.name << ": " << run.out;
        if (std::string_view(c.lastLine) == "无法写入文件：") {
            const std::string folder = args.back();
            EXPECT_NE(run.out.find("无法写入文件：" + folder + "/" + U(novel.title) + ".txt（"),
                      std::string::npos)
                << c.name << ": " << run.out;
            // The list comes first, so that a list that fails leaves an earlier file alone;
            // no chapter is fetched for a file that cannot be written.
            EXPECT_EQ(fixture.RequestPaths().size(), 1u) << c.name << ": only the list fetched";
        }
        if (c.folderUnderHome != nullptr) {
            EXPECT_EQ(
                test::ReadBytes(fixture.Home() / c.folderUnderHome / FsPath(novel.title + ".txt")),
                fixture.Sites().DownloadedFile(novel))
                << c.name;
        }
    }
}

TEST(DownloadCommand, RefusesAWrongCall) {
    DownloadFixture fixture;
    const NovelInfo& novel = fixture.Sites().Novels().front();
    const std::vector<std::string> calls[] = {
        {"download"},
        {"download", U(novel.source), U(novel.url)},
        {"download", U(novel.source), U(novel.url), U(novel.title), "--folder"},
        {"download", U(novel.source), U(novel.url), "\xff"},  // no UTF-8
        {"download", U(novel.source), U(novel.url), U(novel.title), "--jobs", "9"},
        {"download", U(novel.source), U(novel.url), U(novel.title), "--jobs", "0"},
        {"download", U(novel.source), U(novel.url), U(novel.title), "--retries", "11"},
        {"download", U(novel.source), U(novel.url), U(novel.title), "--retry-wait", "x"},
        {"download", U(novel.source), U(novel.url), U(novel.title), "--retries", "1", "--retries",
         "1"},
    };
    for (const auto& args : calls) {
        const test::ChildExit run = Child(args).Wait();
        EXPECT_EQ(run.status, 2) << args.size();
        EXPECT_NE(run.err.find("download SOURCE URL TITLE"), std::string::npos);
        EXPECT_TRUE(fixture.RequestPaths().empty());
    }
}

TEST(DownloadCommand, CtrlCDuringAStalledChapterKeepsTheCompleteRecordsOnly) {
    DownloadFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = sites.Novel(testsites::HardCase::TrickyChaptersB);
    const std::vector<testsites::ChapterInfo> chapters = sites.Chapters(novel);
    sites.SetFault(test::PathOf(chapters[2].url),
                   testsites::Fault::Stall(std::chrono::seconds(30)));
    Child child(Arguments(novel, novel.title));
    // At the stalled third chapter, the first two in the book.
    ASSERT_TRUE(test::Eventually([&] {
        return fixture.RequestPaths().size() >= 4 &&
               fixture.FileBytes(novel.title) == chapters[0].record + chapters[1].record;
    }));
    const auto interruptedAt = std::chrono::steady_clock::now();
    child.Signal(SIGINT);
    const test::ChildExit run = child.Wait();

    EXPECT_LT(std::chrono::steady_clock::now() - interruptedAt, std::chrono::seconds(3));
    EXPECT_EQ(run.status, 130);
    EXPECT_EQ(fixture.FileBytes(novel.title), chapters[0].record + chapters[1].record);
    EXPECT_EQ(WithoutClock(run.out), "[T]正在下载：《" + U(novel.title) + "》\n[T]《" +
                                         U(novel.title) + "》已停止：已保存 2/" +
                                         std::to_string(chapters.size()) + " 章\n");
    EXPECT_EQ(fixture.RequestPaths().size(), 4u) << "no request after the interruption";
}

}  // namespace
}  // namespace vazoz
