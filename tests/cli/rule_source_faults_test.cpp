// What a rule source's download says when a rule or a page fails, through vazoz-cli: each
// failure keeps its own reason up to the log line, and what asking again cannot mend is asked
// once.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/book/book_samples.h"
#include "tests/cli/rule_source_home.h"

namespace vazoz {
namespace {

using test::RuleSourceHome;
using testsites::RuleSite;

struct RuleFaultCase {
    const char* name;
    const char* group = "";  // the rule's group in the source file; empty: the source as it is
    const char* field = "";
    const char* rule = "";  // the rule put in its place
    // What the log holds; "{title}" stands for the first chapter's title.
    const char* logLine = "";
    // What the first page of the first chapter answers instead of itself, when given.
    std::optional<testsites::Fault> firstPage = std::nullopt;
    // Asking again cannot mend it: no page is asked twice.
    bool askedOnce = true;
};

// The source's file with one rule replaced.
void ReplaceRule(RuleSourceHome& home, RuleSite site, const RuleFaultCase& c) {
    if (*c.group == '\0') {
        return;
    }
    const testsites::RuleSourceInfo& source = home.Sites().RuleSource(site);
    nlohmann::json json = nlohmann::json::parse(source.json);
    json[c.group][c.field] = c.rule;
    test::WriteBytes(rules::SourceFolder() / source.fileName, json.dump(2));
}

std::string Filled(std::string text, const std::string& title) {
    const std::string mark = "{title}";
    if (const std::size_t at = text.find(mark); at != std::string::npos) {
        text.replace(at, mark.size(), title);
    }
    return text;
}

// A page of `depth` elements each inside the one before.
std::string Nested(int depth) {
    std::string page;
    for (int i = 0; i < depth; ++i) {
        page += "<div>";
    }
    return page + "x";
}

class RuleFaults : public testing::TestWithParam<RuleFaultCase> {};

TEST_P(RuleFaults, FailTheNovelWithTheirReasonAndAskEveryPageOnce) {
    RuleSourceHome home;
    const RuleFaultCase& c = GetParam();
    const RuleSite site = RuleSite::Shuhai;
    ReplaceRule(home, site, c);
    const testsites::RuleNovelInfo& novel = home.Novel("听风小记");
    const testsites::RuleChapterInfo first = home.Sites().RuleChapter(site, novel, 1);
    if (c.firstPage) {
        home.Sites().SetFault(first.pageUrls.front(), *c.firstPage);
    }
    const test::ChildExit exit = home.Get(
        {novel.title, "--source", home.Name(site), "--format", "utf8", "--retry-wait", "10"});
    EXPECT_EQ(exit.status, 1) << exit.out << exit.err;
    EXPECT_NE(exit.out.find(Filled(c.logLine, first.title)), std::string::npos) << exit.out;
    for (const char* other : {"页面无正文", "连接失败"}) {
        EXPECT_EQ(exit.out.find(other), std::string::npos) << exit.out;
    }
    if (c.askedOnce) {
        std::map<std::string, int> asked;
        for (const testsites::LoggedRequest& request : home.Sites().Requests()) {
            EXPECT_EQ(++asked[request.method + " " + request.target], 1) << request.target;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RuleFaults,
    testing::Values(
        RuleFaultCase{"ContentGivesNothing", "ruleContent", "content", "id.nothing@html",
                      "章节：{title} 下载失败（正文规则无结果（ruleContent.content））"},
        RuleFaultCase{"ListGivesNothing", "ruleToc", "chapterList", "id.nothing@tag.li",
                      "下载失败：目录页（目录规则无结果（ruleToc.chapterList））"},
        RuleFaultCase{"ChapterLinkIsAFile", "ruleToc", "chapterUrl", "tag.a@href##.*##file:///x",
                      "章节：{title} 下载失败（不是 http 或 https 地址）"},
        // Every run of characters without a blank backtracks through all its splits.
        RuleFaultCase{
            "CatastrophicReplaceRegex", "ruleContent", "replaceRegex", "##(\\S|\\S)*(?!\\S)\\S",
            "章节：{title} 下载失败（规则出错：ruleContent.replaceRegex（正则表达式超出匹配上限"},
        RuleFaultCase{.name = "PagePastTheNestingLimit",
                      .logLine = "章节：{title} 下载失败（页面嵌套超过 256 层）",
                      .firstPage = testsites::Fault::Status(200, Nested(300))},
        RuleFaultCase{.name = "BodyPastItsLimit",
                      .logLine = "章节：{title} 下载失败（页面超过 16 MB）",
                      .firstPage = testsites::Fault::Oversized(17u << 20),
                      .askedOnce = false},
        RuleFaultCase{.name = "RedirectLoop",
                      .logLine = "章节：{title} 下载失败（重定向超过 30 次）",
                      .firstPage = testsites::Fault::Redirect("?again"),
                      .askedOnce = false},
        RuleFaultCase{.name = "HeaderBlockPastItsLimit",
                      .logLine = "章节：{title} 下载失败（响应头超过 64 KB）",
                      .firstPage = testsites::Fault::HugeHeader(1u << 20),
                      .askedOnce = false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vazoz
