// vazoz-sites as a program: prints its address, writes the settings file, serves, and ends
// cleanly on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "net/http.h"
#include "settings/ini_file.h"
#include "settings/paths.h"
#include "tests/support/scratch_folder.h"
#include "testsites/markers.h"
#include "text/text_between.h"

extern char** environ;

namespace vazoz::testsites {
namespace {

// The first line the program prints, read from the pipe without buffering past it.
std::string FirstLine(int fd) {
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

// Ends the program when a failed assertion leaves the test early.
struct ChildGuard {
    pid_t pid = 0;
    bool reaped = false;
    ~ChildGuard() {
        if (pid > 0 && !reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST(SitesProgram, ServesTheRankingWithItsDelayAndStopsOnSigterm) {
    const test::ScratchFolder folder;
    const std::string ini = (folder / "vazoz.ini").string();

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {
        VAZOZ_SITES_PROGRAM, "--port", "0",       "--novels", "2",           "--chapters", "3",
        "--ranking-pages",   "2",      "--delay", "150",      "--write-ini", ini};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    ChildGuard child;
    ASSERT_EQ(posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);

    const std::string base = FirstLine(out[0]);
    close(out[0]);
    ASSERT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;
    const auto asked = std::chrono::steady_clock::now();
    const Text page = ToText(HttpRequestBytes(base + "/topallvisit/1.html"));
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(150));
    EXPECT_EQ(TextBetween(page, markers::kPageCountStart, markers::kPageCountEnd), "2");
    EXPECT_EQ("http://" + ReadSetting(FromFsPath(ini), "sites", "ranking"), base);

    kill(child.pid, SIGTERM);
    int status = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!child.reaped && std::chrono::steady_clock::now() < deadline) {
        child.reaped = waitpid(child.pid, &status, WNOHANG) == child.pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(child.reaped);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace vazoz::testsites
