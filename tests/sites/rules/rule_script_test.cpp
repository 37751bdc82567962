/*
 * Feeds sample rules to ScriptReason and HoldsScript and checks that a rule counts as holding a
 * script exactly when a reason is given.
 */
#include "sites/rules/engine/rule_script.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vazoz::rules {
namespace {

TEST(ScriptReason, Cases) {
    const struct {
        // An empty reason means the rule needs no script. {{key}} and {{ page }} are filled in
        // without one, while {{page-1}} is an expression and needs JavaScript. webView counts only
        // when its value is true, whether its quotes are plain, curly or escaped.
        std::string_view rule, reason;
    } cases[] = {
        {"class.list@tag.a@href", ""},
        {"//div[@id='list']//a/@href", ""},
        {"$.data[*].name", ""},
        {"/search?q={{key}}&p={{ page }}", ""},
        {"https://x.cn/book/{{$.id}}/", ""},
        {"{{@@class.name@text}}-{{@css:span.a@text}}-{{//b/text()}}", ""},
        {"text.下一页@href", ""},
        {"https://www.java.com/x", ""},  // a host, not a call
        {"{{unclosed", ""},
        {"<js>result.replace('a','b')</js>", "JavaScript"},
        {"class.x@text<JS>result</JS>", "JavaScript"},
        {"@js:java.ajax(baseUrl)", "JavaScript"},
        {"tag.a@href@js:result+'/'", "JavaScript"},
        {"java.timeFormat(result)", "JavaScript"},
        {"{{page-1}}", "JavaScript"},
        {"/s?k={{java.encodeURI(key)}}", "JavaScript"},
        {"{{book.name}}", "JavaScript"},
        {"/s?q={{key}},{'webView': true}", "webView"},
        {"$##,{\"webView\":true}", "webView"},
        {"x,{webView:\xE2\x80\x9Ctrue\xE2\x80\x9D}", "webView"},
        {"x,{\n  \\\"webView\\\": true\n}", "webView"},
        {"x,{\"webView\": false}", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(ScriptReason(c.rule), c.reason);
        // This holds for the webView rows too: any reason makes HoldsScript true.
        EXPECT_EQ(HoldsScript(c.rule), !c.reason.empty());
    }
}

}  // namespace
}  // namespace vazoz::rules
