// The templates of rule URLs: page lists, key and page, and what is left to the rule engine.
#include <gtest/gtest.h>

#include <string>

#include "sites/rules/request/url_encoding.h"
#include "sites/rules/request/url_template.h"

namespace vazoz::rules {
namespace {

struct PageListCase {
    const char* text;
    int page;
    const char* chosen;
};

constexpr PageListCase kPageLists[] = {
    {"/list<,_{{page}}>.html", 1, "/list.html"},
    {"/list<,_{{page}}>.html", 2, "/list_{{page}}.html"},
    {"/s?<a,b,c>", 2, "/s?b"},
    {"/s?<a,b,c>", 9, "/s?c"},
    {"/s?<a,b,c>", 0, "/s?a"},
    {"/<x>/<1,2>", 2, "/x/2"},
    // A comma inside a template does not split the list; "<" without ">" is plain text.
    {"<{{a,b}},c>", 1, "{{a,b}}"},
    {"/a<b", 1, "/a<b"},
    // An inner "<" starts the list again.
    {"<a<b,c>", 2, "<ac"},
    {"{{x>1}}<1,2>", 2, "{{x>1}}2"},
};

TEST(ChoosePageLists, TakesThePagesItem) {
    for (const PageListCase& c : kPageLists) {
        EXPECT_EQ(ChoosePageLists(c.text, c.page), c.chosen) << c.text << " page " << c.page;
    }
}

struct FillCase {
    const char* text;
    int page;
    const char* filled;  // "" when it fails
    const char* failedTemplate;
};

constexpr FillCase kFills[] = {
    {"/s?q={{key}}&p={{page}}", 3, "/s?q=KEY&p=3", ""},
    {"/s/{{ key }}/{{ page }}", 1, "/s/KEY/1", ""},
    {"/s?p={{page-1}}", 1, "/s?p=0", ""},
    {"/s?o={{(page-1)*20}}", 3, "/s?o=40", ""},
    {"/s?o={{20*(page - 1)}}", 2, "/s?o=20", ""},
    {"/s?o={{page+10}}&n={{page*8}}", 2, "/s?o=12&n=16", ""},
    {"/s?o={{-page/2}}", 5, "/s?o=-2", ""},
    {"/s?n={{9}}", 1, "/s?n=9", ""},
    {"/s?{{", 1, "/s?{{", ""},
    {"no templates", 1, "no templates", ""},
    // Templates that are not key and page are the rule engine's; without it they fail.
    {"/b/{{$.id}}.html", 1, "", "{{$.id}}"},
    {"/s?q={{java.encodeURI(key)}}", 1, "", "{{java.encodeURI(key)}}"},
    {"/s?p={{page/0}}", 1, "", "{{page/0}}"},
    {"/s?p={{page*99999999999*99999999999}}", 1, "", "{{page*99999999999*99999999999}}"},
    {"/s?p={{pages}}", 1, "", "{{pages}}"},
    {"/s?p={{(((((page)))))}}", 1, "/s?p=1", ""},
};

TEST(FillTemplates, FillsKeyAndPageAndNamesTheFirstItCannot) {
    for (const FillCase& c : kFills) {
        const Expected<std::string, std::string> filled =
            FillTemplates(c.text, TemplateValues{"KEY", c.page, {}});
        if (*c.filled != '\0') {
            ASSERT_TRUE(filled.has_value()) << c.text << ": " << filled.error();
            EXPECT_EQ(*filled, c.filled) << c.text;
        } else {
            ASSERT_FALSE(filled.has_value()) << c.text;
            EXPECT_EQ(filled.error(), c.failedTemplate) << c.text;
        }
    }
}

TEST(FillTemplates, AsksTheHookForTheRest) {
    const TemplateHook hook = [](std::string_view expression) -> std::optional<std::string> {
        if (expression == "$.id") {
            return "42";
        }
        return std::nullopt;
    };
    const Expected<std::string, std::string> filled =
        FillTemplates("/b/{{ $.id }}/{{page}}", TemplateValues{"", 2, hook});
    ASSERT_TRUE(filled.has_value());
    EXPECT_EQ(*filled, "/b/42/2");
    EXPECT_EQ(FillTemplates("/b/{{$.name}}", TemplateValues{"", 1, hook}).error(), "{{$.name}}");
}

TEST(FillTemplates, DeepNestingEndsWithoutAValue) {
    const std::string deep =
        "{{" + std::string(100000, '(') + "page" + std::string(100000, ')') + "}}";
    EXPECT_FALSE(FillTemplates(deep, TemplateValues{}).has_value());
}

TEST(WithoutOwnTemplates, LeavesOnlyWhatIsNotKeyOrPage) {
    EXPECT_EQ(WithoutOwnTemplates("/s?q={{key}}&p={{page-1}}"), "/s?q=0&p=0");
    EXPECT_EQ(WithoutOwnTemplates("/s?q={{java.x(key)}}&p={{page}}"), "/s?q={{java.x(key)}}&p=0");
}

struct EncodeCase {
    const char* text;
    PageCharset charset;
    const char* component;
    const char* unsafe;
};

constexpr EncodeCase kEncodings[] = {
    {"你好", PageCharset::kUtf8, "%E4%BD%A0%E5%A5%BD", "%E4%BD%A0%E5%A5%BD"},
    {"你好", PageCharset::kGbk, "%C4%E3%BA%C3", "%C4%E3%BA%C3"},
    {"你好", PageCharset::kGb18030, "%C4%E3%BA%C3", "%C4%E3%BA%C3"},
    // GB18030 has every character; GBK writes "?" for one it lacks.
    {"😀", PageCharset::kGb18030, "%949%FC6", "%949%FC6"},
    {"😀", PageCharset::kGbk, "%3F", "?"},
    {"a b&c=d/e", PageCharset::kUtf8, "a%20b%26c%3Dd%2Fe", "a%20b&c=d/e"},
    {"-._~", PageCharset::kUtf8, "-._~", "-._~"},
    {"100%", PageCharset::kUtf8, "100%25", "100%25"},
    {"%E4%BD%A0", PageCharset::kGbk, "%25E4%25BD%25A0", "%E4%BD%A0"},
    {"<\"x\">{|}", PageCharset::kUtf8, "%3C%22x%22%3E%7B%7C%7D", "%3C%22x%22%3E%7B%7C%7D"},
};

TEST(Encoding, PercentEncodesInTheCharset) {
    for (const EncodeCase& c : kEncodings) {
        EXPECT_EQ(EncodeComponent(c.text, c.charset), c.component) << c.text;
        EXPECT_EQ(EncodeUnsafe(c.text, c.charset), c.unsafe) << c.text;
    }
}

TEST(Encoding, KnowsTheCharsetsByTheirNames) {
    EXPECT_EQ(CharsetNamed(" GBK "), PageCharset::kGbk);
    EXPECT_EQ(CharsetNamed("gb2312"), PageCharset::kGbk);
    EXPECT_EQ(CharsetNamed("GB18030"), PageCharset::kGb18030);
    EXPECT_EQ(CharsetNamed("UTF-8"), PageCharset::kUtf8);
    EXPECT_EQ(CharsetNamed("utf8"), PageCharset::kUtf8);
    EXPECT_EQ(CharsetNamed("big5"), std::nullopt);
    EXPECT_EQ(CharsetNamed(""), std::nullopt);
}

}  // namespace
}  // namespace vazoz::rules
