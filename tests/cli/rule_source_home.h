// A home of its own for vazoz-cli beside the stand-in, its rule sources in the sources' folder
// and each source's time-out one second; the child processes run with that home.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "net/encoding.h"
#include "settings/ini_file.h"
#include "settings/paths.h"
#include "sites/rules/store/source_store.h"
#include "tests/support/child_process.h"
#include "tests/support/stand_in_home.h"

namespace vazoz::test {

using testsites::RuleNovelInfo;
using testsites::RuleSite;

class RuleSourceHome {
  public:
    RuleSourceHome() {
        EXPECT_TRUE(home_.standIn().WriteRuleSources(rules::SourceFolder()));
        // Three seconds: a loaded machine may take more than one to answer a working source.
        WriteSetting(SettingsFile(), Utf8ToGbk("书源"), Utf8ToGbk("书源超时秒数"), "3");
    }

    testsites::StandIn& Sites() { return home_.standIn(); }
    std::filesystem::path Books() const { return home_.path() / "books"; }
    std::vector<std::string> Environment() const {
        return {"HOME=" + home_.path().string(),
                "XDG_CONFIG_HOME=" + (home_.path() / ".config").string()};
    }
    // `get` with the books' folder.
    ChildExit Get(std::vector<std::string> args) const {
        args.insert(args.begin(), "get");
        args.insert(args.end(), {"--folder", Books().string()});
        return Run(args);
    }
    ChildExit Run(const std::vector<std::string>& args) const {
        const std::optional<ChildExit> exit = RunChild(VAZOZ_CLI_PROGRAM, args, Environment());
        EXPECT_TRUE(exit.has_value()) << "vazoz-cli did not end in time";
        return exit.value_or(ChildExit{});
    }
    const std::string& Name(RuleSite site) { return Sites().RuleSource(site).name; }
    // A novel the rule sites alone have, its texts full of what GBK lacks.
    const RuleNovelInfo& Novel(std::string_view title) {
        for (const RuleNovelInfo& novel : Sites().RuleNovels()) {
            if (novel.title == title) {
                return novel;
            }
        }
        ADD_FAILURE() << "the stand-in has no " << title;
        return Sites().RuleNovels().front();
    }
    // Its title too: a site whose search key is GBK cannot be asked it.
    const RuleNovelInfo& StarNovel() { return Novel("星河🌙旅人"); }
    std::string ExpectedUtf8(RuleSite site, const RuleNovelInfo& novel, int chapters = -1) {
        return Sites().RuleDownloadedFile(site, novel, chapters);
    }

  private:
    StandInHome home_;
};

}  // namespace vazoz::test
