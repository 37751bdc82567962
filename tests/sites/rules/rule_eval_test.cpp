// The rule syntaxes, each as a table of (rule, expected values) over one page.
#include "sites/rules/engine/rule_eval.h"

#include <gtest/gtest.h>

#include "tests/sites/rules/rule_cases.h"

namespace vazoz::rules {
namespace {

using namespace vazoz::rules::test;

// Positions and classes are what the tables rely on: items 1, 3 and 5 are `odd`, the fifth is also
// `last`, and the first link alone has a title. The script holds a `<p>` inside a string, which
// must not become an element, and `&amp;` shows whether a result is text or markup.
constexpr std::string_view kBookPage = R"(<!DOCTYPE html>
<html><head><title>书名甲 - 小说站</title>
<meta property="og:novel:author" content="乙"></head>
<body>
<div id="info" class="book main"><h1>书名甲</h1><p class="author">作者：乙</p>
  <p>状态：连载<span>（完）</span></p></div>
<ul class="list">
  <li class="odd"><a href="/c/1.html" title="t1">第1章</a></li>
  <li><a href="/c/2.html">第2章</a></li>
  <li class="odd"><a href="/c/3.html">第3章</a></li>
  <li><a href="/c/4.html">第4章</a></li>
  <li class="odd last"><a href="/c/5.html">第5章</a></li>
</ul>
<div id="content">一&amp;二<br>三 <b>四</b><script>var x = "<p>";</script><style>p{}</style>
 五</div>
</body></html>)";

struct Case {
    const char* rule;
    const char* want;  // the values joined by "|", or "error: <failure>"
};

// Runs each rule on the page's root. A mismatch is recorded under the rule's text and the
// remaining cases still run. Without `env` there are no variables and no script evaluator.
void ExpectStrings(const Page& page, std::initializer_list<Case> cases, const RuleEnv& env = {}) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(Strings(c.rule, page.Root(), env), c.want);
    }
}

// Steps are separated by `@`, and the last part says what to read. The two ways to write positions
// differ: `.0:2` lists positions 0 and 2 and gives items 1 and 3, while `[1:3]` is a range and
// gives items 2 to 4. `!0:4` leaves out the listed positions. Negative positions count from the
// end, so `[-1:0]` runs backwards, and a leading `-` reverses the result. A position that does not
// exist gives nothing, not an error. `class.odd last` asks for both classes.
TEST(DefaultSyntax, Cases) {
    ExpectStrings(
        MustParse(std::string(kBookPage)),
        {
            {"class.list@tag.li@text", "第1章|第2章|第3章|第4章|第5章"},
            {"@@class.list@tag.a@text", "第1章|第2章|第3章|第4章|第5章"},
            {"class.odd@text", "第1章|第3章|第5章"},
            {"class.odd last@text", "第5章"},
            {"id.info@tag.h1@text", "书名甲"},
            {"class.list@children@text", "第1章|第2章|第3章|第4章|第5章"},
            {"text.第3@text", "第3章"},
            {"tag.li.0@text", "第1章"},
            {"tag.li.-1@text", "第5章"},
            {"tag.li.0:2@text", "第1章|第3章"},
            {"tag.li!0@text", "第2章|第3章|第4章|第5章"},
            {"tag.li!0:4@text", "第2章|第3章|第4章"},
            {"tag.li[1]@text", "第2章"},
            {"tag.li[0,-1]@text", "第1章|第5章"},
            {"tag.li[1:3]@text", "第2章|第3章|第4章"},  // both ends included
            {"tag.li[:1]@text", "第1章|第2章"},
            {"tag.li[3:]@text", "第4章|第5章"},
            {"tag.li[0:4:2]@text", "第1章|第3章|第5章"},
            {"tag.li[-1:0]@text", "第5章|第4章|第3章|第2章|第1章"},
            {"tag.li[!0,1]@text", "第3章|第4章|第5章"},
            {"tag.li[9]@text", ""},
            {"-class.list@tag.li@text", "第5章|第4章|第3章|第2章|第1章"},
            // A position counts within each step's results from one element, not across them.
            {"tag.li@tag.a.0@text", "第1章|第2章|第3章|第4章|第5章"},
            // A step that is no known type is a CSS selector.
            {"div.main h1@text", "书名甲"},
            {"[property=og:novel:author]@content", "乙"},
            {"ul > li.odd@a@href", "/c/1.html|/c/3.html|/c/5.html"},
            {"tag.a.0@href", "/c/1.html"},
            {"tag.a.0@title", "t1"},
            {"tag.a.0@abs:href", "/c/1.html"},
            {"tag.a.0@data-missing", ""},
            {"class.none@tag.a@text", ""},
            {"tag.", "error: syntax"},
            {"tag.a b@text", "error: syntax"},
        });
}

// id. selects one element, the first with that id, as jsoup's getElementById.
TEST(DefaultSyntax, IdIsTheFirstElementWithIt) {
    ExpectStrings(MustParse("<div id=a>1</div><div id=a>2</div><p><span id=b>3</span></p>"),
                  {
                      {"id.a@text", "1"},
                      {"tag.div.1@id.a@text", "2"},
                      {"tag.p@id.b@text", "3"},
                      {"tag.div@id.b@text", ""},
                      {"id.none@text", ""},
                  });
}

// ownText leaves out the text of child elements, so the span's （完） is missing. textNodes gives one
// value with the pieces on lines of their own, which is why no "|" appears. `html` includes the
// element's own tag, and the part's name may be in capitals.
TEST(FinalParts, Cases) {
    // The two `<script>` patterns reduce the markup to the tag they look for: `all` still has it,
    // and `html` gives an empty result because the pattern finds nothing. The `\s` case removes
    // each blank from the markup, the one in `<div id` included, so the comparison does not hang
    // on layout.
    ExpectStrings(
        MustParse(std::string(kBookPage)),
        {
            {"id.info@tag.p.1@text", "状态：连载（完）"},
            {"id.info@tag.p.1@ownText", "状态：连载"},
            {"id.content@textNodes", "一&二\n三\n五"},
            {"id.content@tag.b@html", "<b>四</b>"},
            {"tag.b@all", "<b>四</b>"},
            {"id.info@tag.h1@html", "<h1>书名甲</h1>"},
            // @text leaves scripts and styles out; @html drops them, @all keeps them.
            {"id.content@text", "一&二 三 四 五"},
            {"id.content@html##\\s", "<divid=\"content\">一&amp;二<br>三<b>四</b>五</div>"},
            {"id.content@all##(?s).*(<script>).*##$1###", "<script>"},
            {"id.content@html##(?s).*(<script>).*##$1###", ""},
            {"tag.h1@TEXT", "书名甲"},
        });
}

// The prefix may be in any case. An `@` after the selector leads to further steps or to the part
// to read, and without one the text is read. A selector that cannot be parsed is a syntax error,
// not an empty result.
TEST(CssRules, Cases) {
    ExpectStrings(MustParse(std::string(kBookPage)),
                  {
                      {"@css:ul.list > li:nth-child(2) > a@text", "第2章"},
                      {"@css:li.odd a@href", "/c/1.html|/c/3.html|/c/5.html"},
                      {"@CSS:#info p.author@text", "作者：乙"},
                      {"@css:li:last-child@text", "第5章"},
                      {"@css:h1", "书名甲"},
                      {"@css:li@a@text", "第1章|第2章|第3章|第4章|第5章"},
                      {"@css:li:matches(x)@text", "error: syntax"},
                  });
}

// A rule that starts with `//` or `(` is an XPath without a prefix. `@class='odd'` compares the
// whole attribute and misses the fifth item, whose class is `odd last`; `contains` finds it. A
// path ending at an element gives its text, and a number such as `count(//li)` becomes text. Each
// text node is a value of its own here, where textNodes gives a single one.
TEST(XPathRules, Cases) {
    ExpectStrings(MustParse(std::string(kBookPage)),
                  {
                      {"//h1/text()", "书名甲"},
                      {"@XPath://ul/li[2]/a/@href", "/c/2.html"},
                      {"//li[@class='odd']/a/text()", "第1章|第3章"},
                      {"//li[contains(@class,'odd')]/a", "第1章|第3章|第5章"},
                      {"@XPath:count(//li)", "5"},
                      {"(//li/a)[2]/text()", "第2章"},
                      {"//p[@class='author']/text()", "作者：乙"},
                      {"//*[@id='content']/text()", "一&二|三|五"},
                      {"//meta/@content", "乙"},
                      {"//ul/li[last()]/a/text()", "第5章"},
                      // A final part or a jsoup-XPath function after the path, as some files write.
                      {"//p[@class='author']@html", "<p class=\"author\">作者：乙</p>"},
                      {"//ul/li[1]/allText()", "第1章"},
                      {"//h1/html()", "<h1>书名甲</h1>"},
                      {"//li[", "error: syntax"},
                      {"//li[nosuchfunction()]", "error: syntax"},
                  });
}

// After a rule comes `##pattern##replacement`, applied to each value; without a replacement the
// match is removed. A closing `###` keeps just the first match, after replacement: 第1章 with `(\d)`
// and `<$1>` gives <1>, and the rest of the text is dropped. In that form a pattern that finds
// nothing gives an empty result, not the unchanged text. `\$` stands for a plain dollar sign.
TEST(RegexRules, Cases) {
    ExpectStrings(MustParse(std::string(kBookPage)),
                  {
                      {"tag.a.0@text##\\d##X", "第X章"},
                      {"tag.a.0@text##第(\\d)章##[$1]", "[1]"},
                      {"tag.a.0@text##章", "第1"},
                      {"tag.a@text##(\\d)##<$1>###", "<1>|<2>|<3>|<4>|<5>"},
                      {"tag.a.0@href##\\.html$", "/c/1"},
                      {"tag.a.0@href##(?<n>\\d)##n=${n}", "/c/n=1.html"},
                      {"tag.a.0@text##\\d##\\$", "第$章"},
                      // Without a rule before it the pattern runs on the page's own text.
                      {"##<title>(.+?) - ##$1###", "书名甲"},
                      {"##<nothing>(.+)##$1###", ""},
                      {"tag.a.0@text##[", "error: syntax"},
                  });
}

// `&&` appends, `||` takes the first side that has values, and `%%` takes from the sides in turn.
// With two texts and three hrefs the `%%` case gives text, href, text, href, and then the href
// left over. `tag.h1@text&&class.none@text||class.author@text` must give both values; grouped as
// `(a&&b)||c` it would stop at 书名甲.
TEST(Combinators, Cases) {
    ExpectStrings(
        MustParse(std::string(kBookPage)),
        {
            {"tag.h1@text&&class.author@text", "书名甲|作者：乙"},
            {"class.none@text||tag.h1@text||class.author@text", "书名甲"},
            {"tag.li[0:1]@text%%tag.a[0:2]@href", "第1章|/c/1.html|第2章|/c/2.html|/c/3.html"},
            {"tag.h1@text&&class.none@text||class.author@text", "书名甲|作者：乙"},
            // An XPath with `|` inside brackets is not split.
            {"//li[@class='odd' or @class='x']/a/text()||tag.h1@text", "第1章|第3章"},
        });
    const Page page = MustParse(std::string(kBookPage));
    // As one string the values are joined by line breaks, and a replacement still reaches each of
    // them: both lines lose their 章.
    EXPECT_EQ(String("tag.h1@text&&class.author@text", page.Root()), "书名甲\n作者：乙");
    EXPECT_EQ(String("tag.a[0:1]@text##章##", page.Root()), "第1\n第2");
}

// Text outside the braces is kept as it is, and blanks inside them are ignored. A name that was
// never put gives an empty string, and so does the title of the last link, which has none.
// `{{book.name}}` is neither the key, the page nor a marked rule, so it counts as script code and
// fails because `env` has no evaluator.
TEST(Templates, Cases) {
    const Page page = MustParse(std::string(kBookPage));
    Variables variables{{"bid", "42"}};
    RuleEnv env;
    // `env` holds a pointer to the map, so `variables` must outlive each use of `env`, and a put
    // through `env` changes this very map.
    env.variables = &variables;
    env.key = "甲";
    env.page = 3;
    ExpectStrings(page,
                  {
                      {"https://x.cn/s?k={{key}}&p={{ page }}", "https://x.cn/s?k=甲&p=3"},
                      {"https://x.cn{{@@tag.a.0@href}}", "https://x.cn/c/1.html"},
                      {"/b/{{//h1/text()}}/{{@css:li.last a@title}}.", "/b/书名甲/."},
                      {"/book/@get:{bid}/@get:{none}", "/book/42/"},
                      {"@get:{bid}", "42"},
                      {"{{unclosed", "error: syntax"},
                      {"{{book.name}}", "error: script"},
                  },
                  env);
}

TEST(PutAndGet, StoreInTheBooksVariables) {
    const Page page = MustParse(std::string(kBookPage));
    Variables variables;
    RuleEnv env;
    env.variables = &variables;
    // The put runs on the side: the rule still gives the heading, while `bid` receives the first
    // link's title, t1.
    EXPECT_EQ(Strings("tag.h1@text@put:{bid:tag.a.0@title}", page.Root(), env), "书名甲");
    EXPECT_EQ(
        Strings("@put:{\"n\":\"//h1/text()\", a : 'class.author@text##作者：'}", page.Root(), env),
        page.text());  // nothing else to select: the page itself
    // Compares the whole map, so it also shows that the second rule kept `bid` from the first.
    // Names may be quoted or bare, and a value may be a full rule with a replacement: `##作者：` cuts
    // 作者：乙 down to 乙.
    EXPECT_EQ(variables, (Variables{{"a", "乙"}, {"bid", "t1"}, {"n", "书名甲"}}));
    // As a list rule (book info's `init`) a rule of only @put gives the item it ran on.
    auto init = GetElements(*Rule::Parse("@put:{m:tag.h1@text}"), page.Root(), env);
    ASSERT_TRUE(init.has_value());
    ASSERT_EQ(init->size(), 1u);
    // The item is the whole page, so a rule run on it still finds the author.
    EXPECT_EQ(Strings("class.author@text", init->front()), "作者：乙");
    EXPECT_EQ(variables["m"], "书名甲");
    EXPECT_EQ(Strings("/book/@get:{bid}/@get:{n}", page.Root(), env), "/book/t1/书名甲");
    // Without variables a put still runs and a get gives nothing.
    EXPECT_EQ(Strings("tag.h1@text@put:{x:tag.h1@text}", page.Root()), "书名甲");
    EXPECT_EQ(Strings("@get:{x}", page.Root()), "");
    EXPECT_EQ(Strings("tag.h1@text@put:{x}", page.Root()), "error: syntax");
}

// A stand-in for the script engine: it says what it was asked, so that a case shows which
// code ran with which `result`.
class EchoScripts : public ScriptEvaluator {
  public:
    // Four code words give a fixed outcome, one each for an array, markup, null and a failure. Any
    // other code is answered as `[code:input]`, so nested brackets show the order in which scripts
    // ran.
    Expected<ScriptValue, RuleError> Run(std::string_view code,
                                         const ScriptValue& result) override {
        if (code == "list") {
            return ScriptValue{ScriptValue::Kind::kJson, R"(["甲","乙",{"a":1}])"};
        }
        if (code == "html") {
            return ScriptValue{ScriptValue::Kind::kText, "<ul><li>x</li><li>y</li></ul>"};
        }
        if (code == "null") {
            return ScriptValue{ScriptValue::Kind::kNull, {}};
        }
        if (code == "fail") {
            return Unexpected(RuleError{RuleFailure::kTimeLimit, "脚本超时"});
        }
        // A script that runs on the untouched page would echo all of it; the doctype at the start
        // marks that input, and it is shortened to "page".
        const std::string input = result.text.starts_with("<!DOCTYPE") ? "page" : result.text;
        return ScriptValue{ScriptValue::Kind::kText, "[" + std::string(code) + ":" + input + "]"};
    }
};

// Each part receives what the one before it gave: `tag.h1@text<js>a</js>@js:b` passes 书名甲 to a,
// and its [a:书名甲] to b, which gives [b:[a:书名甲]]. A replacement runs before the script that follows
// it. Inside a template the script gets the page, not the value of the neighbouring template. A
// null result counts as no value.
TEST(Scripts, RunThroughTheEvaluatorEachPartOnWhatTheOneBeforeGave) {
    const Page page = MustParse(std::string(kBookPage));
    EchoScripts scripts;
    RuleEnv env;
    env.scripts = &scripts;
    const Case strings[] = {
        {"<js>a</js>", "[a:page]"},
        {"@js:a", "[a:page]"},
        {"class.author@text@js:a", "[a:作者：乙]"},
        {"tag.h1@text<js>a</js>@js:b", "[b:[a:书名甲]]"},
        {"<JS>a</JS>tag.li.0@text", ""},  // the script's text is no page with an li
        {"<js>html</js>tag.li@text", "x|y"},
        {"@js:list", "甲|乙|{\"a\":1}"},
        {"@js:null", ""},
        {"tag.h1@text##甲##乙@js:a", "[a:书名乙]"},
        {"{{@@tag.h1@text}}-{{1+1}}", "书名甲-[1+1:page]"},
        {"@js:fail", "error: time limit"},
    };
    for (const Case& c : strings) {
        SCOPED_TRACE(c.rule);
        auto rule = Rule::Parse(c.rule);
        // Parsing has to succeed even for `@js:fail`, whose error arises when the script runs.
        ASSERT_TRUE(rule.has_value()) << rule.error().reason;
        auto values = GetStrings(*rule, page.Root(), env);
        EXPECT_EQ(values.has_value() ? Joined(*values) : Described(values.error()), c.want);
    }
    // A list rule's script that gives an array gives its items as JSON values.
    auto items = GetElements(*Rule::Parse("@js:list"), page.Root(), env);
    ASSERT_TRUE(items.has_value());
    // The third item is the object {"a":1}. It stays JSON, so `$.a` can read from it.
    ASSERT_EQ(items->size(), 3u);
    EXPECT_EQ(*GetString(*Rule::Parse("$.a"), (*items)[2], env), "1");
    // Content: a script's markup becomes lines.
    EXPECT_EQ(*GetContent(*Rule::Parse("@js:html"), page.Root(), env), "x\ny");
}

// Script rules parse without an evaluator and fail with kScript when they are run, so a source can
// be loaded before its scripts are needed. The webView option is refused while parsing, and the
// reason is the option's name.
TEST(Scripts, WithoutAnEvaluatorOrWithAWebViewAreRefused) {
    const Page page = MustParse(std::string(kBookPage));
    for (const char* rule : {"<js>1</js>", "tag.a@href@js:result", "{{java.ajax(x)}}"}) {
        auto parsed = Rule::Parse(rule);
        ASSERT_TRUE(parsed.has_value()) << rule;
        auto value = GetString(*parsed, page.Root(), {});
        ASSERT_FALSE(value.has_value()) << rule;
        EXPECT_EQ(value.error().failure, RuleFailure::kScript);
    }
    auto webView = Rule::Parse("tag.a@href,{'webView': true}");
    ASSERT_FALSE(webView.has_value());
    EXPECT_EQ(webView.error().reason, "webView");
}

// A rule inside a list item works on that item, and a selection includes the element it
// starts from.
TEST(ListItems, RulesWorkOnTheItem) {
    const Page page = MustParse(std::string(kBookPage));
    auto list = GetElements(*Rule::Parse("class.list@tag.li"), page.Root(), {});
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 5u);
    // References into `list`, which the cases below hold too, so the list must stay alive and
    // unchanged until the loop ends.
    const Item& first = (*list)[0];
    const Item& second = (*list)[1];
    // `//` and a leading `/` start at the item, not at the page: `//a/@href` on the second item
    // gives /c/2.html alone, and `/li` finds the item itself. A union comes back in document
    // order, so the li's class precedes the href although the rule names the href first.
    // `class.odd` on the second item is empty because the items around it are not searched.
    const struct {
        const Item& item;
        const char* rule;
        const char* want;
    } cases[] = {
        {first, "//a/@href", "/c/1.html"},
        {second, "//a/@href", "/c/2.html"},
        {first, "//li/@class", "odd"},
        {first, "/li/a/text()", "第1章"},
        {first, "//li[1]/a/text()", "第1章"},
        {first, "(//a)[1]/@title", "t1"},
        {first, "//a/@href | //li/@class", "odd|/c/1.html"},
        {first, "tag.li@class", "odd"},
        {first, "class.odd@tag.a@text", "第1章"},
        {second, "class.odd@tag.a@text", ""},
        {first, "@css:li > a@href", "/c/1.html"},
        {first, "text", "第1章"},
        {first, "class", "odd"},
        {first, "##href=\"([^\"]+)##$1###", "/c/1.html"},
        {second, "$.x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(Strings(c.rule, c.item), c.want);
    }
}

// A rule starting with `:` is a pattern whose matches are the items, and the field rule reads
// their groups: `$2=$1` on the first link gives 第1章=/c/1.html. For JSON an array is spread into
// its items, so `$.data.list` and `$.data.list[*]` agree, and a single object is one item. In a
// field rule `$` is the item, which makes `$` on a plain string that string.
TEST(ListRules, GiveTheirItems) {
    const Page page = MustParse(std::string(kBookPage));
    const Page json = MustParse(R"({"data":{"list":[{"name":"甲","id":1},{"name":"乙","id":2}]},
                                    "one":{"name":"丙","id":3}})");
    const struct {
        const Page& page;
        const char* list;
        const char* field;
        const char* want;  // the field of each item, joined by "|"
    } cases[] = {
        {page, "class.list@tag.li", "tag.a@text", "第1章|第2章|第3章|第4章|第5章"},
        // The last part of a list rule is a step, even where a text rule reads an attribute.
        {page, "class.list@li", "a@text", "第1章|第2章|第3章|第4章|第5章"},
        {page, "class.list@li@a", "href", "/c/1.html|/c/2.html|/c/3.html|/c/4.html|/c/5.html"},
        {page, "-class.list@tag.li", "tag.a@text", "第5章|第4章|第3章|第2章|第1章"},
        {page, "//ul/li[position() < 3]", "//a/text()", "第1章|第2章"},
        {page, "@css:li.odd", "a@href", "/c/1.html|/c/3.html|/c/5.html"},
        {page, "class.odd&&tag.h1", "text", "第1章|第3章|第5章|书名甲"},
        {page, ":<a href=\"([^\"]+)\"[^>]*>([^<]+)</a>", "$2=$1",
         "第1章=/c/1.html|第2章=/c/2.html|第3章=/c/3.html|第4章=/c/4.html|第5章=/c/5.html"},
        {page, ":<li class=\"odd[^\"]*\"><a href=\"([^\"]+)\"", "https://x.cn$1##\\.html",
         "https://x.cn/c/1|https://x.cn/c/3|https://x.cn/c/5"},
        {json, "$.data.list", "name", "甲|乙"},
        {json, "$.data.list[*]", "$.name", "甲|乙"},
        {json, "data.list", "/b/{{$.id}}", "/b/1|/b/2"},
        {json, "$..name", "$", "甲|乙|丙"},
        {json, "$.one", "@json:name", "丙"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // The parsed rule is a temporary that ends with this statement, while the items are used
        // after it.
        auto items = GetElements(*Rule::Parse(c.list), c.page.Root(), {});
        ASSERT_TRUE(items.has_value()) << items.error().reason;
        std::vector<std::string> fields;
        for (const Item& item : *items) {
            fields.push_back(String(c.field, item));
        }
        EXPECT_EQ(Joined(fields), c.want);
    }
}

TEST(JsonPages, UnprefixedRulesArePathsBelowTheRoot) {
    const Page page =
        MustParse(R"({"book":{"name":"书","tags":["a","b"],"n":3,"html":"<p>x</p>"}})");
    // The rules below depend on this: on an HTML page `book.name` would be read as a step and not
    // as a path.
    ASSERT_TRUE(page.IsJson());
    // Both `{{$.x}}` and `{$.x}` are filled in, and a path that selects nothing gives an empty
    // result. Markup inside a string is returned unchanged when it is read by a path.
    ExpectStrings(page, {
                            {"book.name", "书"},
                            {"$.book.tags", "a|b"},
                            {"@json:book.n", "3"},
                            {"book.missing", ""},
                            {"$.book.name##书##册", "册"},
                            {"$.book.html", "<p>x</p>"},
                            {"{{$.book.name}}·{{$.book.n}}", "书·3"},
                            {"/b/{$.book.n}/{$['book']['name']}", "/b/3/书"},
                        });
    EXPECT_EQ(String("$.book.tags", page.Root()), "a\nb");
    // A JSON string that holds HTML is read as a page of its own by HTML rules.
    auto html = GetElements(*Rule::Parse("$.book.html"), page.Root(), {});
    ASSERT_TRUE(html.has_value());
    ASSERT_EQ(html->size(), 1u);
    // Default and XPath rules must both work on this item, though it came from a JSON page.
    EXPECT_EQ(Strings("tag.p@text", html->front()), "x");
    EXPECT_EQ(Strings("//p/text()", html->front()), "x");
}

// The first character is not enough: `{not json} <b>x</b>` starts like an object but does not
// parse, so it is read as HTML and its b element is found. Leading blanks do not prevent JSON, and
// empty text is not JSON.
TEST(Pages, AreReadAsJsonOnlyWhenTheyAre) {
    EXPECT_TRUE(MustParse(" [1,2]").IsJson());
    EXPECT_FALSE(MustParse("{not json} <b>x</b>").IsJson());
    EXPECT_FALSE(MustParse("<html></html>").IsJson());
    EXPECT_FALSE(MustParse("").IsJson());
    EXPECT_EQ(Strings("tag.b@text", MustParse("{not json} <b>x</b>").Root()), "x");
}

TEST(RuleText, AnyBytesParseOrFailWithAReason) {
    using namespace std::string_view_literals;
    // The `sv` suffix keeps the zero bytes: it takes the length from the literal, while a plain
    // char pointer would end at the first one and turn "a\0b@text" into "a".
    for (std::string_view text : {"\0"sv, "a\0b@text"sv, "]])){{"sv, "@put:{"sv, "##"sv, "[\0]"sv,
                                  "\xFF\xFE@css:\xC0"sv, "{{{{}}"sv, "-"sv, ":("sv}) {
        auto rule = Rule::Parse(text);
        // Either outcome is accepted, but a refusal must carry a reason.
        EXPECT_TRUE(rule.has_value() || !rule.error().reason.empty());
    }
}

// A rule of blanks alone is no syntax error. It parses to an empty rule that gives an empty string
// and no items, unlike a rule of only `@put`, which gives the item it ran on.
TEST(EmptyRules, GiveNothing) {
    const Page page = MustParse(std::string(kBookPage));
    auto rule = Rule::Parse("  \n");
    ASSERT_TRUE(rule.has_value());
    EXPECT_TRUE(rule->empty());
    EXPECT_EQ(*GetString(*rule, page.Root(), {}), "");
    EXPECT_TRUE(GetElements(*rule, page.Root(), {})->empty());
}

}  // namespace
}  // namespace vazoz::rules
