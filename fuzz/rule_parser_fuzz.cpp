// Rule parsing of any text, and the parsed rule run on a small page of each kind: a rule parses
// or fails with a reason, a web view is always refused, and what a rule gives holds no empty
// value.
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "sites/rules/engine/rule_eval.h"
#include "sites/rules/engine/rule_script.h"

namespace {

namespace rules = vazoz::rules;

const rules::Page& HtmlPage() {
    static const rules::Page page = *rules::Page::Parse(
        "<html><body><div id=\"list\" class=\"a b\"><dd><a href=\"/1\">一</a></dd>"
        "<dd><a href=\"/2\">二</a></dd></div><div "
        "id=\"content\">正文<br>第二行</div></body></html>");
    return page;
}

const rules::Page& JsonPage() {
    static const rules::Page page =
        *rules::Page::Parse(R"({"data":{"list":[{"name":"一","id":1},{"name":"二","id":2}]}})");
    return page;
}

void Run(const rules::Rule& rule, const rules::Page& page, const rules::RuleEnv& env) {
    const auto strings = rules::GetStrings(rule, page.Root(), env);
    if (strings.has_value()) {
        for (const std::string& value : *strings) {
            VAZOZ_FUZZ_CHECK(!value.empty());
        }
    } else {
        VAZOZ_FUZZ_CHECK(!strings.error().reason.empty());
    }
    const auto elements = rules::GetElements(rule, page.Root(), env);
    VAZOZ_FUZZ_CHECK(elements.has_value() || !elements.error().reason.empty());
    const auto content = rules::GetContent(rule, page.Root(), env);
    VAZOZ_FUZZ_CHECK(content.has_value() || !content.error().reason.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto rule = rules::Rule::Parse(text);
    if (rules::ScriptReason(text) == "webView") {
        VAZOZ_FUZZ_CHECK(!rule.has_value() && rule.error().failure == rules::RuleFailure::kScript);
        return 0;
    }
    if (!rule.has_value()) {
        VAZOZ_FUZZ_CHECK(!rule.error().reason.empty());
        return 0;
    }
    VAZOZ_FUZZ_CHECK(rule->text() == text);
    rules::Variables variables;
    rules::RuleEnv env;
    env.variables = &variables;
    env.key = "key";
    env.limits.timeBudget = std::chrono::milliseconds(200);
    Run(*rule, HtmlPage(), env);
    Run(*rule, JsonPage(), env);
    return 0;
}
