// The CSS translator: what each selector selects on one page, and the XPath of a few.
#include "sites/rules/engine/css_to_xpath.h"

#include <gtest/gtest.h>

#include "tests/sites/rules/rule_cases.h"

namespace vazoz::rules {
namespace {

using namespace vazoz::rules::test;

constexpr std::string_view kPage = R"(<html><body>
<div id="a" class="x y"><p id="p1" lang="zh-CN">一</p><p id="p2" class="y">二</p>
<span id="s1" data-k="alpha beta">三</span><p id="p3">四 Hello</p></div>
<div id="b"><a id="l1" href="http://e.com/x.html">五</a><a id="l2" href="/y.JPG">六</a></div>
</body></html>)";

TEST(CssToXPath, SelectsWhatTheSelectorSays) {
    const Page page = MustParse(std::string(kPage));
    const struct {
        const char* css;
        const char* ids;  // of the selected elements, in document order
    } cases[] = {
        {"div#a > p", "p1|p2|p3"},
        {"#a p.y", "p2"},
        {"DIV   P", "p1|p2|p3"},
        {"#p1 + p", "p2"},
        {"#p2 + p", ""},  // the next element is a span
        {"#p1 ~ p", "p2|p3"},
        {".x.y", "a"},
        {"*.y", "a|p2"},
        {"[data-k]", "s1"},
        {"[lang=zh-CN]", "p1"},
        {"[lang='zh-CN']", "p1"},
        {"[href^=http]", "l1"},
        {"[href$=\".JPG\"]", "l2"},
        {"[href$=.jpg i]", "l2"},
        {"[href*=e.com]", "l1"},
        {"[data-k~=beta]", "s1"},
        {"[data-k~=alp]", ""},
        {"[lang|=zh]", "p1"},
        {"#a > :nth-child(2)", "p2"},
        {"#a > :nth-child(odd)", "p1|s1"},
        {"#a > :nth-child(2n)", "p2|p3"},
        {"#a > :nth-child(-n+2)", "p1|p2"},
        {"#a > :nth-last-child(1)", "p3"},
        {"#a > p:first-child", "p1"},
        {"#a > :last-child", "p3"},
        {"p:nth-of-type(2)", "p2"},
        {"p:last-of-type", "p3"},
        {"#a > p:not(.y)", "p1|p3"},
        {"p:not(#p1, #p3)", "p2"},
        {"p:contains(hello)", "p3"},
        {"p:containsOwn(四)", "p3"},
        {"div:has(> a)", "b"},
        {"div:has(span)", "a"},
        {"#a > :eq(1)", "p2"},
        {"#a > :lt(1)", "p1"},
        {"#a > :gt(2)", "p3"},
        {"p, a", "p1|p2|p3|l1|l2"},
        {"div > *:first-child, #s1", "p1|s1|l1"},
        // Names XPath cannot write as a name test are compared with name().
        {"#a > p\\:x, #a > sp\\an, \\31 p", "s1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.css);
        EXPECT_EQ(Strings(std::string("@css:") + c.css + "@id", page.Root()), c.ids);
    }
}

TEST(CssToXPath, Translations) {
    const struct {
        const char* css;
        const char* xpath;
    } cases[] = {
        {"div > p", "descendant-or-self::div/p"},
        {"div p", "descendant-or-self::div/descendant::p"},
        {"a + b", "descendant-or-self::a/following-sibling::*[1][self::b]"},
        {"a ~ b", "descendant-or-self::a/following-sibling::b"},
        {"#i", "descendant-or-self::*[@id='i']"},
        {".c", "descendant-or-self::*[contains(concat(' ',normalize-space(@class),' '),' c ')]"},
        {"[a=\"it's\"]", "descendant-or-self::*[@a=\"it's\"]"},
        {"li:first-child", "descendant-or-self::li[not(preceding-sibling::*)]"},
        {"a, b", "descendant-or-self::a | descendant-or-self::b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.css);
        auto xpath = CssToXPath(c.css);
        ASSERT_TRUE(xpath.has_value()) << xpath.error().reason;
        EXPECT_EQ(*xpath, c.xpath);
    }
}

TEST(CssToXPath, RefusesWhatItCannotTranslate) {
    for (const char* css :
         {"", "p[", "p:matches(x)", "p::before", "> p", "p >", "p:nth-child(x)", "*:nth-of-type(2)",
          "[a^]", "p:not(a b)", "a,", "p:eq(x)", "[a=\"x\x19\"]", "p\xFF"}) {
        SCOPED_TRACE(css);
        auto xpath = CssToXPath(css);
        ASSERT_FALSE(xpath.has_value()) << *xpath;
        EXPECT_EQ(xpath.error().failure, RuleFailure::kSyntax);
    }
}

}  // namespace
}  // namespace vazoz::rules
