// The desktop program as a user starts it: a child process on the offscreen platform, with a
// home whose settings send every host to the loopback stand-in.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/stand_in_home.h"

namespace vazoz {
namespace {

// The signals the process ignores, from the kernel's view of it; 0 when it cannot be read.
std::uint64_t IgnoredSignals(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigIgn:")) {
            return std::stoull(line.substr(7), nullptr, 16);
        }
    }
    return 0;
}

bool Requested(testsites::StandIn& sites, const Text& target) {
    for (const testsites::LoggedRequest& request : sites.Requests()) {
        if (request.target == target) {
            return true;
        }
    }
    return false;
}

// A download past the file-size limit must fail as a write that the log reports, not end the
// program by the limit's signal (the terminal program's tests write past it for real).
TEST(DesktopProgram, IgnoresTheSignalOfTheFileSizeLimit) {
    struct sigaction own {};
    ::sigaction(SIGXFSZ, nullptr, &own);
    ASSERT_NE(own.sa_handler, SIG_IGN) << "an ignored signal would be handed down to the child";
    test::StandInHome home;
    test::ChildProcess program(VAZOZ_PROGRAM, {}, {"QT_QPA_PLATFORM=offscreen"});
    // The connection check comes after the start of main(), where the signal is set aside.
    const Text check = home.standIn().ConnectCheckUrl().substr(home.standIn().BaseUrl().size());
    ASSERT_TRUE(test::Eventually([&] { return Requested(home.standIn(), check); }));
    EXPECT_NE(IgnoredSignals(program.Id()) & (std::uint64_t{1} << (SIGXFSZ - 1)), 0u);
}

// The program's own options answer on the terminal and end it: no window, no connection check
// (the stand-in is never asked), nothing on standard error.
TEST(DesktopProgram, AnswersItsOwnOptionsWithoutStarting) {
    const struct {
        const char* option;
        const char* startsWith;
        const char* holds;
    } cases[] = {
        {"--version", "vazoz 1.0\n", ""},
        {"--help", "用法 / Usage: vazoz ", "--version"},
        {"-h", "用法 / Usage: vazoz ", "--help"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        test::StandInHome home;
        const std::optional<test::ChildExit> exit = test::RunChild(
            VAZOZ_PROGRAM, {c.option}, {"QT_QPA_PLATFORM=offscreen"}, std::chrono::seconds(20));
        ASSERT_TRUE(exit.has_value()) << "the program did not end";
        EXPECT_EQ(exit->status, 0);
        EXPECT_TRUE(exit->out.starts_with(c.startsWith)) << exit->out;
        EXPECT_NE(exit->out.find(c.holds), std::string::npos) << exit->out;
        EXPECT_EQ(exit->err, "");
        EXPECT_TRUE(home.standIn().Requests().empty());
    }
    // Nor does it need a screen: Qt on X without a display would end it at once.
    const std::optional<test::ChildExit> version = test::RunChild(
        VAZOZ_PROGRAM, {"--version"}, {"QT_QPA_PLATFORM=xcb", "DISPLAY=", "WAYLAND_DISPLAY="},
        std::chrono::seconds(20));
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->out, "vazoz 1.0\n");
}

}  // namespace
}  // namespace vazoz
