// vazoz-cli source test: a source from the store folder run step by step against the stand-in's
// rule-only sites, the report's steps and values, and its exit status.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "sites/rules/store/source_store.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stand_in_home.h"

namespace vazoz {
namespace {

using test::StandInHome;
using testsites::RuleSite;

struct SourceTestCase {
    const char* name;
    std::vector<std::string> args;  // after "source"
    int status;
    // Texts standard output must hold, in this order.
    std::vector<std::string> inOut;
    std::string inErr = {};  // a text standard error must hold (empty: nothing there)
};

class SourceTestCall : public testing::TestWithParam<SourceTestCase> {};

TEST_P(SourceTestCall, ReportsEveryStep) {
    const SourceTestCase& c = GetParam();
    StandInHome home;
    ASSERT_TRUE(home.standIn().WriteRuleSources(rules::SourceFolder()));
    std::vector<std::string> args{"source"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::optional<test::ChildExit> exit = test::RunChild(
        VAZOZ_CLI_PROGRAM, args,
        {"HOME=" + home.path().string(), "XDG_CONFIG_HOME=" + (home.path() / ".config").string()});
    ASSERT_TRUE(exit.has_value()) << "vazoz-cli did not end in time";
    EXPECT_EQ(exit->status, c.status) << exit->out << exit->err;
    size_t from = 0;
    for (const std::string& text : c.inOut) {
        const size_t at = exit->out.find(text, from);
        ASSERT_NE(at, std::string::npos) << text << "\n--- in ---\n" << exit->out;
        from = at + text.size();
    }
    if (c.inErr.empty()) {
        EXPECT_EQ(exit->err, "");
    } else {
        EXPECT_NE(exit->err.find(c.inErr), std::string::npos) << exit->err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, SourceTestCall,
    testing::Values(
        SourceTestCase{
            "PostSearchInGbk",
            {"test", "书海阁", "九州风云录"},
            0,
            {"搜索：九州风云录", "  POST http://127.0.0.1:", "/shuhai/search.php（",
             "ruleSearch.name：3：九州风云录 | 九州风云录 | 九州风云录\n", "详情：",
             "ruleBookInfo.tocUrl：1：", "目录：", "/index_3.html（", "ruleToc.chapterList：12\n",
             "正文：第一章", "/3001_3.html（", "ruleContent.content："}},
        SourceTestCase{"JsonApiWithEmoji",
                       {"test", "📚拾光书库", "星河🌙旅人"},
                       0,
                       {"书源：📚拾光书库\t", "ruleSearch.name：", "星河🌙旅人", "正文：",
                        "ruleContent.content："}},
        SourceTestCase{"FailingSearch",
                       {"test", "断桥书屋", "九州风云录"},
                       1,
                       {"搜索：", "（服务器错误 500）"}},
        SourceTestCase{
            "NoSuchSource", {"test", "无此书源", "九州"}, 1, {}, "没有这个书源：无此书源"},
        SourceTestCase{"WordMissing", {"test", "书海阁"}, 2, {}, "source test NAME WORD"}),
    [](const testing::TestParamInfo<SourceTestCase>& info) {
        return std::string(info.param.name);
    });

// A source that sets a pace says it, and keeps it: the search, book page, three list pages and
// first chapter page of 书海阁 (six requests) at one each 100 ms take at least half a second.
TEST(SourceTestPace, IsSaidAndKept) {
    StandInHome home;
    ASSERT_TRUE(home.standIn().WriteRuleSources(rules::SourceFolder()));
    const std::string file = (rules::SourceFolder() / "shuhai.json").string();
    std::string json = home.standIn().RuleSource(RuleSite::Shuhai).json;
    json.insert(json.find('{') + 1, "\"concurrentRate\": \"100\",");
    test::WriteBytes(file, json);
    const auto start = std::chrono::steady_clock::now();
    const std::optional<test::ChildExit> exit = test::RunChild(
        VAZOZ_CLI_PROGRAM, {"source", "test", "书海阁", "九州风云录"},
        {"HOME=" + home.path().string(), "XDG_CONFIG_HOME=" + (home.path() / ".config").string()});
    ASSERT_TRUE(exit.has_value()) << "vazoz-cli did not end in time";
    EXPECT_EQ(exit->status, 0) << exit->out << exit->err;
    EXPECT_NE(exit->out.find("\n速率：每 100 毫秒最多 1 次请求\n"), std::string::npos) << exit->out;
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

// Each hit puts its own author; the details of the first hit read the first hit's, not the
// last one's.
TEST(SourceTestVariables, TheFirstHitsDetailsReadWhatTheFirstHitPut) {
    StandInHome home;
    ASSERT_TRUE(home.standIn().WriteRuleSources(rules::SourceFolder()));
    std::string json = home.standIn().RuleSource(RuleSite::Shuhai).json;
    const std::string author = "\"class.author@text##作者：\"";
    const std::size_t search = json.find(author);
    ASSERT_NE(search, std::string::npos);
    json.replace(search, author.size(),
                 "\"class.author@text##作者：@put:{who:class.author@text##作者：}\"");
    const std::string bookAuthor = "\"class.book-meta@tag.p.0@text##作者：\"";
    const std::size_t info = json.find(bookAuthor);
    ASSERT_NE(info, std::string::npos);
    json.replace(info, bookAuthor.size(), "\"@get:{who}\"");
    test::WriteBytes(rules::SourceFolder() / "shuhai.json", json);
    const std::optional<test::ChildExit> exit = test::RunChild(
        VAZOZ_CLI_PROGRAM, {"source", "test", "书海阁", "九州风云录"},
        {"HOME=" + home.path().string(), "XDG_CONFIG_HOME=" + (home.path() / ".config").string()});
    ASSERT_TRUE(exit.has_value()) << "vazoz-cli did not end in time";
    const std::vector<std::string> authors = {"陆一笑", "韩北辰", "沈南山"};
    EXPECT_NE(exit->out.find("  ruleSearch.author：3：" + authors[0] + " | " + authors[1] + " | " +
                             authors[2] + "\n"),
              std::string::npos)
        << exit->out;
    EXPECT_NE(exit->out.find("  ruleBookInfo.author：1：" + authors[0] + "\n"), std::string::npos)
        << exit->out;
}

}  // namespace
}  // namespace vazoz
