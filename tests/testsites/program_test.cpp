// vazoz-sites as a program: prints its address, writes the settings file, serves, and ends
// cleanly on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <optional>

#include "net/encoding.h"
#include "net/http.h"
#include "settings/ini_file.h"
#include "settings/paths.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"
#include "testsites/markers.h"
#include "testsites/rule_source_files.h"
#include "testsites/stand_in.h"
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

TEST(SitesProgram, ListsItsNovelsForTheGrowRequestOfAScript) {
    const test::ScratchFolder folder;
    const std::string list = (folder / "novels.tsv").string();
    test::ChildProcess child(VAZOZ_SITES_PROGRAM,
                             {"--novels", "2", "--chapters", "3", "--write-novels", list}, {});
    std::string base;
    ASSERT_TRUE(child.WaitForOutput(
        [&base](const std::string& out) {
            base = out.substr(0, out.find('\n'));
            return out.find('\n') != std::string::npos;
        },
        std::chrono::seconds(10)));
    // The same catalogue in-process gives the lines the program must have written.
    StandInOptions same;
    same.novels = 2;
    same.chapters = 3;
    const StandIn sites(same);
    std::string expected;
    for (const NovelInfo& novel : sites.Novels()) {
        const std::string url = base + GbkToUtf8(novel.url.substr(sites.BaseUrl().size()));
        expected += std::to_string(novel.index) + "\t" + GbkToUtf8(novel.source) + "\t" +
                    GbkToUtf8(novel.title) + "\t" + url + "\t" +
                    std::to_string(novel.chapterCount) + "\n";
    }
    // Then the rule-only sites' novels, once for each site, under the site's source name.
    for (const RuleSourceInfo& source : sites.RuleSources()) {
        for (const RuleNovelInfo& novel : sites.RuleNovels()) {
            const std::string url =
                base + sites.RuleBookUrl(source.site, novel).substr(sites.BaseUrl().size());
            expected += std::to_string(novel.index) + "\t" + source.name + "\t" + novel.title +
                        "\t" + url + "\t" + std::to_string(novel.chapterCount) + "\n";
        }
    }
    EXPECT_EQ(test::ReadBytes(list), expected);

    HttpOptions post;
    post.method = HttpMethod::kPost;
    EXPECT_EQ(ToText(HttpRequestBytes(base + "/control/grow?novel=1&chapters=2", post)),
              "novel 1: " + std::to_string(sites.Novels()[1].chapterCount + 2) + " chapters\n");
    child.Signal(SIGTERM);
    const std::optional<test::ChildExit> exit = child.Finish(std::chrono::seconds(10));
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(exit->status, 0);
}

TEST(SitesProgram, WritesTheBookSourcesWithItsAddressIntoAFolderItMakes) {
    const test::ScratchFolder folder;
    const std::filesystem::path sources = folder / "缓存" / "书源";
    test::ChildProcess child(VAZOZ_SITES_PROGRAM, {"--write-sources", sources.string()}, {});
    std::string base;
    ASSERT_TRUE(child.WaitForOutput(
        [&base](const std::string& out) {
            base = out.substr(0, out.find('\n'));
            return out.find('\n') != std::string::npos;
        },
        std::chrono::seconds(10)));
    ASSERT_EQ(RuleSourceFiles().size(), 8u);
    for (const SourceFile& file : RuleSourceFiles()) {
        EXPECT_EQ(test::ReadBytes(sources / file.name), FilledSource(file.text, base)) << file.name;
    }
    child.Signal(SIGTERM);
    const std::optional<test::ChildExit> exit = child.Finish(std::chrono::seconds(10));
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(exit->status, 0);
}

}  // namespace
}  // namespace vazoz::testsites
