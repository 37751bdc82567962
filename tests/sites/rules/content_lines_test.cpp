// A chapter's content: its HTML as lines, and the lines as paragraphs.
#include "sites/rules/engine/content_lines.h"

#include <gtest/gtest.h>

#include "tests/sites/rules/rule_cases.h"

namespace vazoz::rules {
namespace {

using namespace vazoz::rules::test;

TEST(GetContent, HtmlBecomesLines) {
    const struct {
        const char* page;
        const char* rule;
        const char* lines;
    } cases[] = {
        {"<div id=c>一<br>二<br/><br>三</div>", "id.c@html", "一\n二\n\n三"},
        {"<div id=c><p>一</p><p>二</p>三<div>四</div></div>", "id.c@html", "一\n二\n三\n四"},
        {"<div id=c>&lt;a&gt; &amp;&nbsp;x&#x4E00;&quot;</div>", "id.c@html", "<a> & x一\""},
        {"<div id=c>a<script>b</script><style>c</style><noscript>d</noscript>e</div>", "id.c@html",
         "ae"},
        {"<div id=c>a\nb<span>c</span>d</div>", "id.c", "a\nbcd"},
        {"<div id=c>a<b>x</b>b<br>c</div>", "id.c@textNodes", "a\nb\nc"},
        {"<div id=c>一 <b>二</b></div>", "id.c@text", "一 二"},
        // Text that elements give stays as it is, markup characters and all.
        {"<div id=c>a&lt;b&gt;<br>c&amp;d</div>", "id.c@textNodes", "a<b>\nc&d"},
        {"<div id=c title='&lt;i&gt;'>x</div>", "id.c@title", "<i>"},
        {"<div id=c>a&lt;b&gt;</div>", "id.c@html", "a<b>"},
        {"<div id=c>a&lt;b&gt;</div>", "id.c@html##a", "<b>"},
        {"<div class=c>一</div><div class=c>二</div>", "-class.c@html", "二\n一"},
        {"<div id=c>一<br>二</div>", "//div[@id='c']", "一\n二"},
        {"<div id=c>一<br>二</div>", "//div[@id='c']/text()", "一\n二"},
        {"<div id=c>一<br>二</div><div id=c>三</div>", "@css:#c@html", "一\n二\n三"},
        {"<div id=c>一<br>广告二</div>", "id.c@html##广告", "一\n二"},
        {"<div id=c>一<br>二</div>", "class.none@html", ""},
        {R"({"content":"一<br>二&amp;<p>三</p>"})", "$.content", "一\n二&\n三"},
        {R"({"content":"一\n二"})", "$.content", "一\n二"},
        {R"({"data":{"lines":["一","二"]}})", "$.data.lines", "一\n二"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        SCOPED_TRACE(c.page);
        const Page page = MustParse(c.page);
        auto content = GetContent(*Rule::Parse(c.rule), page.Root(), {});
        ASSERT_TRUE(content.has_value()) << content.error().reason;
        EXPECT_EQ(*content, c.lines);
    }
}

// A source's replaceRegex runs once over the whole text of a chapter, its lines joined.
TEST(ReplaceInText, RunsOverTheWholeText) {
    const struct {
        const char* rule;
        const char* text;
        const char* want;
    } cases[] = {
        {"##广告.*\n?", "一\n广告：来看\n二", "一\n二"},
        {"##(?s)本章未完.*", "一\n本章未完\n点击下一页", "一\n"},
        {"##(?m)^\\s*第.章\\s*$##", "第一章\n正文", "\n正文"},
        {"##(\\d+)##[$1]", "1 and 22", "[1] and [22]"},
        {"", "不变", "不变"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        auto text = ReplaceInText(*Rule::Parse(c.rule), c.text, {});
        ASSERT_TRUE(text.has_value()) << text.error().reason;
        EXPECT_EQ(*text, c.want);
    }
}

TEST(Paragraphs, Cases) {
    const struct {
        const char* text;
        const char* paragraphs;
    } cases[] = {
        {"一\n二", "\u3000\u3000一\r\n\u3000\u3000二\r\n"},
        {"  一 \n\n\t\n二\r\n\u3000三\u3000\r四\r\n",
         "\u3000\u3000一\r\n\u3000\u3000二\r\n"
         "\u3000\u3000三\r\n\u3000\u3000四\r\n"},
        {"\u00A0x\u00A0", "\u3000\u3000x\r\n"},
        {"a  b", "\u3000\u3000a  b\r\n"},
        {"", ""},
        {"\n \u3000\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Paragraphs(c.text), c.paragraphs);
    }
}

}  // namespace
}  // namespace vazoz::rules
