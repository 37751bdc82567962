// vazoz-cli source verify against the stand-in's rule-only sites: the failing and the stalling
// sources marked 失效 with their step, the others not, respondTime written; a site that recovers
// is cleared on the next run; --dry-run writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "net/encoding.h"
#include "settings/ini_file.h"
#include "settings/paths.h"
#include "sites/rules/model/source_groups.h"
#include "sites/rules/store/source_store.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stand_in_home.h"

namespace vazoz {
namespace {

using testsites::RuleSite;

struct VerifyHome {
    test::StandInHome home;
    VerifyHome() {
        EXPECT_TRUE(home.standIn().WriteRuleSources(rules::SourceFolder()));
        WriteSetting(SettingsFile(), Utf8ToGbk("书源"), Utf8ToGbk("书源超时秒数"), "3");
    }
    test::ChildExit Run(const std::vector<std::string>& args) const {
        std::vector<std::string> call{"source", "verify"};
        call.insert(call.end(), args.begin(), args.end());
        const std::optional<test::ChildExit> exit =
            test::RunChild(VAZOZ_CLI_PROGRAM, call,
                           {"HOME=" + home.path().string(),
                            "XDG_CONFIG_HOME=" + (home.path() / ".config").string()});
        EXPECT_TRUE(exit.has_value()) << "vazoz-cli did not end in time";
        return exit.value_or(test::ChildExit{});
    }
    // Every stored source by name, as the folder holds it now.
    std::map<std::string, rules::RuleSource> Stored() const {
        rules::SourceStore store(rules::SourceFolder());
        (void)store.Load();  // the folder holds the stand-in's files alone
        std::map<std::string, rules::RuleSource> byName;
        for (const rules::RuleSource* source : store.Sources()) {
            byName.emplace(source->name, *source);
        }
        return byName;
    }
    std::string Name(RuleSite site) { return home.standIn().RuleSource(site).name; }
};

// The line of each source, by name.
std::map<std::string, std::string> LinesByName(const std::string& out) {
    std::map<std::string, std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            lines[line.substr(0, tab)] = line.substr(tab + 1);
        }
    }
    return lines;
}

TEST(CliSourceVerify, MarksExactlyTheFailingSourcesAndClearsThemOnceTheyWork) {
    VerifyHome home;
    const std::string yunqi = home.Name(RuleSite::Yunqi);
    const std::string failing = home.Name(RuleSite::SearchFails);
    const std::string stalling = home.Name(RuleSite::PagesStall);
    // 云栖书苑's chapter pages answer 503 for this run: it fails at its chapter.
    const testsites::RuleNovelInfo* novel =
        home.home.standIn().RuleSearchHits("九州风云录").front();
    const auto chapter = home.home.standIn().RuleChapter(RuleSite::Yunqi, *novel, 1);
    home.home.standIn().SetFault(chapter.pageUrls[0], testsites::Fault::Status(503, "busy"));

    const test::ChildExit first = home.Run({"--word", "九州风云录"});
    EXPECT_EQ(first.status, 0) << first.err;
    const auto lines = LinesByName(first.out);
    const auto stored = home.Stored();
    ASSERT_EQ(lines.size(), stored.size()) << first.out;
    for (const auto& [name, source] : stored) {
        SCOPED_TRACE(name);
        const std::string& line = lines.at(name);
        const bool broken = name == yunqi || name == failing || name == stalling;
        EXPECT_EQ(line.starts_with("失效："), broken) << line;
        EXPECT_EQ(line.starts_with("可用（"), !broken) << line;
        EXPECT_EQ(rules::InGroup(source.group, rules::kBrokenGroup), broken) << source.group;
        EXPECT_NE(source.respondTime, rules::kUnknownRespondTime);
    }
    EXPECT_TRUE(lines.at(yunqi).starts_with("失效：正文（")) << lines.at(yunqi);
    EXPECT_TRUE(lines.at(failing).starts_with("失效：搜索（")) << lines.at(failing);
    EXPECT_NE(lines.at(stalling).find("超时"), std::string::npos) << lines.at(stalling);
    EXPECT_GE(stored.at(stalling).respondTime, 2900);
    EXPECT_NE(first.out.find("可用：" + std::to_string(stored.size() - 3) + "/" +
                             std::to_string(stored.size()) + "\n"),
              std::string::npos)
        << first.out;

    // The site recovers: the next check of that source takes its mark away, its group as before.
    home.home.standIn().ClearFaults();
    const test::ChildExit second = home.Run({yunqi, "--word", "九州风云录"});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(LinesByName(second.out).at(yunqi).starts_with("可用（")) << second.out;
    const auto after = home.Stored();
    EXPECT_FALSE(rules::InGroup(after.at(yunqi).group, rules::kBrokenGroup));
    EXPECT_EQ(after.at(yunqi).group, "本地测试站");
    EXPECT_TRUE(rules::InGroup(after.at(failing).group, rules::kBrokenGroup));
}

TEST(CliSourceVerify, ADryRunWritesNothingAndAWrongCallIsRefused) {
    VerifyHome home;
    std::map<std::filesystem::path, std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(rules::SourceFolder())) {
        before[entry.path()] = test::ReadBytes(entry.path());
    }
    const test::ChildExit exit =
        home.Run({home.Name(RuleSite::SearchFails), "--word", "九州风云录", "--dry-run"});
    EXPECT_EQ(exit.status, 0) << exit.err;
    EXPECT_TRUE(exit.out.starts_with(home.Name(RuleSite::SearchFails) + "\t失效：搜索（"))
        << exit.out;
    EXPECT_TRUE(exit.out.ends_with("可用：0/1\n")) << exit.out;
    for (const auto& [file, bytes] : before) {
        EXPECT_EQ(test::ReadBytes(file), bytes) << file;
    }
    EXPECT_EQ(home.Run({"没有的书源"}).status, 2);
    EXPECT_EQ(home.Run({"--word"}).status, 2);
}

}  // namespace
}  // namespace vazoz
