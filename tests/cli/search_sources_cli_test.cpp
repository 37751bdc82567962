// vazoz-cli search over the built-in sites and the rule sources of the store folder, against the
// stand-in's rule-only sites: every source's hits as rows, a failing and a stalling source
// reported while the others list, and one source asked alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "net/encoding.h"
#include "settings/ini_file.h"
#include "settings/paths.h"
#include "sites/rules/store/source_store.h"
#include "tests/support/child_process.h"
#include "tests/support/output_lines.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stand_in_home.h"

namespace vazoz {
namespace {

using test::LinesOf;
using test::StandInHome;
using testsites::ExpectedRow;

// The last field of a row: its source.
std::string SourceOf(const std::string& row) {
    return row.substr(row.rfind('\t') + 1);
}

// The stand-in's rule sources in the store, each source's search allowed three seconds (the
// stalling one's search ends so, while a loaded machine still answers the others in time).
struct SourceSearchHome {
    StandInHome home;
    SourceSearchHome() {
        EXPECT_TRUE(home.standIn().WriteRuleSources(rules::SourceFolder()));
        WriteSetting(SettingsFile(), Utf8ToGbk("书源"), Utf8ToGbk("书源超时秒数"), "3");
    }
    test::ChildExit Run(const std::vector<std::string>& args) const {
        const std::optional<test::ChildExit> exit =
            test::RunChild(VAZOZ_CLI_PROGRAM, args,
                           {"HOME=" + home.path().string(),
                            "XDG_CONFIG_HOME=" + (home.path() / ".config").string()});
        EXPECT_TRUE(exit.has_value()) << "vazoz-cli did not end in time";
        return exit.value_or(test::ChildExit{});
    }
};

TEST(CliSourceSearch, ListsBuiltInsAndEveryRuleSourceWhileTheFailingOnesAreReported) {
    SourceSearchHome home;
    const Text word = Utf8ToGbk("九州风云录");
    const auto start = std::chrono::steady_clock::now();
    const test::ChildExit exit = home.Run({"search", "九州风云录"});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(exit.status, 0) << exit.err;

    // The built-in sites' rows come first, as they always were.
    const std::vector<ExpectedRow> builtIns = home.home.standIn().SearchRows(word);
    std::vector<std::string> lines = LinesOf(exit.out);
    ASSERT_GT(lines.size(), builtIns.size());
    for (size_t i = 0; i < builtIns.size(); ++i) {
        const ExpectedRow& r = builtIns[i];
        std::string row;
        for (const Text* field : {&r.index, &r.title, &r.author, &r.latestChapter, &r.url}) {
            row += GbkToUtf8(*field) + "\t";
        }
        row += GbkToUtf8(r.source);
        std::erase(row, '\r');
        EXPECT_EQ(lines[i], row);
    }
    // Then every hit of each working rule source (three novels of that title), numbered on.
    std::vector<std::string> sources;
    for (size_t i = builtIns.size(); i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].substr(0, lines[i].find('\t')), std::to_string(i + 1));
        EXPECT_NE(lines[i].find("\t九州风云录\t"), std::string::npos) << lines[i];
        sources.push_back(SourceOf(lines[i]));
    }
    std::sort(sources.begin(), sources.end());
    std::vector<std::string> expected = {
        "书海阁",     "书海阁",     "书海阁",     "云栖书苑",  "云栖书苑",  "云栖书苑",
        "松风小说网", "松风小说网", "松风小说网", "📚拾光书库", "📚拾光书库", "📚拾光书库",
        "锁月书院",   "锁月书院",   "锁月书院",   "晚霞书社",  "晚霞书社",  "晚霞书社"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sources, expected) << exit.out << exit.err;

    // The source whose search answers 500 and the one that stalls, ended by its time-out.
    EXPECT_NE(exit.err.find("书源失败：断桥书屋（"), std::string::npos) << exit.err;
    EXPECT_NE(exit.err.find("服务器错误 500"), std::string::npos) << exit.err;
    EXPECT_NE(exit.err.find("书源失败：迟来书阁（超时："), std::string::npos) << exit.err;
    EXPECT_LT(took, std::chrono::seconds(15));
}

// A name two sources carry is refused with both addresses; either address names its source.
// A source marked 失效 is left out, and said so, unless every source is asked.
TEST(CliSourceSearch, ANameSeveralSourcesCarryIsRefusedAndAnAddressNamesOne) {
    SourceSearchHome home;
    const testsites::RuleSourceInfo& yunqi =
        home.home.standIn().RuleSource(testsites::RuleSite::Yunqi);
    std::string copy = yunqi.json;
    const std::string url = yunqi.url + "#copy";
    copy.replace(copy.find("\"" + yunqi.url + "\""), yunqi.url.size() + 2, "\"" + url + "\"");
    const std::size_t group = copy.find("\"bookSourceGroup\"");
    ASSERT_NE(group, std::string::npos);
    copy.replace(group, copy.find(',', group) - group, "\"bookSourceGroup\": \"常用,失效\"");
    test::WriteBytes(rules::SourceFolder() / "copy.json", copy);
    // The stalling source would make every call wait for its time-out.
    std::filesystem::remove(
        rules::SourceFolder() /
        home.home.standIn().RuleSource(testsites::RuleSite::PagesStall).fileName);

    const test::ChildExit refused = home.Run({"search", "九州风云录", "--source", yunqi.name});
    EXPECT_EQ(refused.status, 2);
    // In the store's order, which is the files' (copy.json first).
    for (const std::string& piece :
         {"书源名称不唯一：" + yunqi.name + "（" + url + "，" + yunqi.url + "）",
          std::string("bookSourceUrl")}) {
        EXPECT_NE(refused.err.find(piece), std::string::npos) << refused.err;
    }

    const test::ChildExit named = home.Run({"search", "九州风云录", "--source", url});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(LinesOf(named.out).size(), 3u) << named.out;
    EXPECT_EQ(named.err, "");

    const test::ChildExit skipping = home.Run({"search", "星河🌙旅人"});
    EXPECT_NE(skipping.err.find("已跳过 1 个标为失效的书源"), std::string::npos) << skipping.err;
    const test::ChildExit all = home.Run({"search", "星河🌙旅人", "--all-sources"});
    EXPECT_EQ(all.err.find("已跳过"), std::string::npos) << all.err;
    EXPECT_EQ(LinesOf(all.out).size(), LinesOf(skipping.out).size() + 1) << all.out;
}

struct OneSourceCase {
    const char* name;
    std::vector<std::string> args;  // after "search"
    int status;
    std::string out;  // the whole of standard output; "PORT" stands for the stand-in's port
    std::string inErr = {};
};

class CliOneSourceSearch : public testing::TestWithParam<OneSourceCase> {};

TEST_P(CliOneSourceSearch, AsksThatSourceAlone) {
    const OneSourceCase& c = GetParam();
    SourceSearchHome home;
    std::vector<std::string> args{"search"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::ChildExit exit = home.Run(args);
    EXPECT_EQ(exit.status, c.status) << exit.err;
    std::string out = c.out;
    const std::string base = GbkToUtf8(home.home.standIn().BaseUrl());
    for (size_t at = out.find("http://127.0.0.1:PORT"); at != std::string::npos;
         at = out.find("http://127.0.0.1:PORT", at + base.size())) {
        out.replace(at, std::string("http://127.0.0.1:PORT").size(), base);
    }
    EXPECT_EQ(exit.out, out);
    if (c.inErr.empty()) {
        EXPECT_EQ(exit.err, "");
    } else {
        EXPECT_NE(exit.err.find(c.inErr), std::string::npos) << exit.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CliOneSourceSearch,
    testing::Values(
        OneSourceCase{"RuleSourceWithEmoji",
                      {"星河🌙旅人", "--source", "📚拾光书库"},
                      0,
                      "1\t星河🌙旅人\t苏晚\t第十二章 同门✨\t"
                      "http://127.0.0.1:PORT/shiguang/api/book?id=9001\t📚拾光书库\n"},
        OneSourceCase{"FailingRuleSource",
                      {"九州风云录", "--source", "断桥书屋"},
                      1,
                      "",
                      "书源失败：断桥书屋（"},
        OneSourceCase{"BuiltInSite",
                      {"九州风云录", "--source", "笔趣阁"},
                      0,
                      "1\t九州风云录\t作者：陆一笑\t第十二章 远行\t"
                      "http://127.0.0.1:PORT/biquge/1_1001/\t笔趣阁\n"},
        OneSourceCase{
            "NoSuchSource", {"九州", "--source", "无此书源"}, 2, "", "没有这个书源：无此书源"}),
    [](const testing::TestParamInfo<OneSourceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vazoz
