// vazoz-sites as a program: prints its address, writes the settings file, serves, and ends
// cleanly on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <optional>

#include "net/http.h"
#include "settings/ini_file.h"
#include "settings/paths.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"
#include "testsites/markers.h"
#include "text/text_between.h"

namespace vazoz::testsites {
namespace {

TEST(SitesProgram, ServesTheRankingWithItsDelayAndStopsOnSigterm) {
    const test::ScratchFolder folder;
    const std::string ini = (folder / "vazoz.ini").string();

    test::ChildProcess child(VAZOZ_SITES_PROGRAM,
                             {"--port", "0", "--novels", "2", "--chapters", "3", "--ranking-pages",
                              "2", "--delay", "150", "--write-ini", ini},
                             {});
    std::string printed;
    ASSERT_TRUE(child.WaitForOutput(
        [&printed](const std::string& out) {
            printed = out;
            return out.find('\n') != std::string::npos;
        },
        std::chrono::seconds(10)));
    const std::string base = printed.substr(0, printed.find('\n'));
    ASSERT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;
    const auto asked = std::chrono::steady_clock::now();
    const Text page = ToText(HttpRequestBytes(base + "/topallvisit/1.html"));
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(150));
    EXPECT_EQ(TextBetween(page, markers::kPageCountStart, markers::kPageCountEnd), "2");
    EXPECT_EQ("http://" + ReadSetting(FromFsPath(ini), "sites", "ranking"), base);

    child.Signal(SIGTERM);
    const std::optional<test::ChildExit> exit = child.Finish(std::chrono::seconds(10));
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(exit->status, 0);
}

}  // namespace
}  // namespace vazoz::testsites
