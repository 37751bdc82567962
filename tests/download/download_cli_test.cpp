// vazoz-cli download as a user runs it: a child process against the loopback stand-in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <thread>

#include "net/encoding.h"
#include "settings/paths.h"
#include "tests/download/download_fixture.h"

extern char** environ;

namespace vazoz {
namespace {

using test::DownloadFixture;
using testsites::NovelInfo;
using testsites::Site;

struct Finished {
    int exitStatus = -1;  // -1: killed by a signal or never ended
    std::string out;
    std::string err;
};

// One run of the program with its standard output and error read through pipes.
class Child {
  public:
    explicit Child(const std::vector<std::string>& args) {
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
            std::abort();
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(VAZOZ_CLI_PROGRAM)};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, VAZOZ_CLI_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) {
            std::abort();
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        outFd_ = out[0];
        errFd_ = err[0];
        reader_ = std::thread([this] { Drain(); });
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }

    void Signal(int signal) const { ::kill(pid_, signal); }

    // Waits up to `limit` for the program to end.
    Finished Wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
        Finished finished;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        reader_.join();
        ::close(outFd_);
        ::close(errFd_);
        finished.exitStatus = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        finished.out = out_;
        finished.err = err_;
        return finished;
    }

  private:
    void Drain() {
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        std::string* sinks[2] = {&out_, &err_};
        int open = 2;
        while (open > 0 && ::poll(fds, 2, -1) >= 0) {
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || fds[i].revents == 0) {
                    continue;
                }
                char buffer[4096];
                const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
                if (got <= 0) {
                    fds[i].fd = -1;
                    --open;
                } else {
                    sinks[i]->append(buffer, static_cast<std::size_t>(got));
                }
            }
        }
    }

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
    std::thread reader_;
};

// The terminal log with its clock readings blanked: "[T]" for each stamp, "N" for the seconds.
std::string WithoutClock(const std::string& log) {
    constexpr std::string_view kStampShape = "[0000-00-00 00:00:00]";  // 0: any digit
    const auto isStampAt = [&](std::size_t at) {
        for (std::size_t k = 0; k < kStampShape.size(); ++k) {
            const char c = log[at + k];
            if (kStampShape[k] == '0' ? !std::isdigit(static_cast<unsigned char>(c))
                                      : c != kStampShape[k]) {
                return false;
            }
        }
        return true;
    };
    std::string blanked;
    for (std::size_t i = 0; i < log.size();) {
        if (i + kStampShape.size() <= log.size() && isStampAt(i)) {
            blanked += "[T]";
            i += kStampShape.size();
        } else {
            blanked += log[i++];
        }
    }
    const std::string label = "共用时：";
    const std::size_t digits = blanked.find(label);
    if (digits != std::string::npos) {
        std::size_t end = digits + label.size();
        while (end < blanked.size() && std::isdigit(static_cast<unsigned char>(blanked[end]))) {
            ++end;
        }
        blanked.replace(digits + label.size(), end - digits - label.size(), "N");
    }
    return blanked;
}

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
    const Finished run = Child(Arguments(novel, novel.title)).Wait();

    std::string log = "[T]正在下载：《" + U(novel.title) + "》\n";
    for (const testsites::ChapterInfo& chapter : fixture.Sites().Chapters(novel)) {
        log += "章节：" + U(chapter.title) + " 下载完成\n";
    }
    log += "[T]《" + U(novel.title) + "》下载完成\n[T]共用时：N秒\n";
    EXPECT_EQ(run.exitStatus, 0);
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
        const char* lastLine;  // the novel's closing line, without stamp
    } cases[] = {
        {"settings folder", {}, "downloads", 0, "》下载完成"},
        {"folder option", {"--folder", "{home}/chosen"}, "chosen", 0, "》下载完成"},
        {"missing folder", {"--folder", "{home}/none"}, nullptr, 1, "无法写入文件："},
    };
    for (const auto& c : cases) {
        DownloadFixture fixture;
        std::filesystem::create_directory(fixture.Home() / "chosen");
        const NovelInfo& novel = fixture.Sites().Novels().front();
        std::vector<std::string> args = Arguments(novel, novel.title);
        for (std::string arg : c.extra) {
            if (arg.starts_with("{home}")) {
                arg = fixture.Home().string() + arg.substr(6);
            }
            args.push_back(arg);
        }
        const Finished run = Child(args).Wait();
        EXPECT_EQ(run.exitStatus, c.exitStatus) << c.name;
        EXPECT_NE(run.out.find(c.lastLine), std::string::npos) << c.name << ": " << run.out;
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
    };
    for (const auto& args : calls) {
        const Finished run = Child(args).Wait();
        EXPECT_EQ(run.exitStatus, 2) << args.size();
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fixture.RequestPaths().size() < 4 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto interruptedAt = std::chrono::steady_clock::now();
    child.Signal(SIGINT);
    const Finished run = child.Wait();

    EXPECT_LT(std::chrono::steady_clock::now() - interruptedAt, std::chrono::seconds(3));
    EXPECT_EQ(run.exitStatus, 130);
    EXPECT_EQ(fixture.FileBytes(novel.title), chapters[0].record + chapters[1].record);
    EXPECT_EQ(WithoutClock(run.out), "[T]正在下载：《" + U(novel.title) + "》\n");
    EXPECT_EQ(fixture.RequestPaths().size(), 4u) << "no request after the interruption";
}

}  // namespace
}  // namespace vazoz
