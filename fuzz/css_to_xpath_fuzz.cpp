// The CSS translator on any text: what it gives is always XPath that libxml2 compiles and
// evaluates, and a selector it refuses is refused with a reason.
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "sites/rules/engine/css_to_xpath.h"
#include "sites/rules/engine/html_document.h"
#include "sites/rules/engine/rule_budget.h"

namespace {

namespace rules = vazoz::rules;

const rules::HtmlDocument& Page() {
    static const auto page = *rules::HtmlDocument::Parse(
        "<html><body><div id=\"a\" class=\"x\"><p lang=\"zh\">一</p><span>二</span></div>"
        "<a href=\"/b\">三</a></body></html>",
        rules::Limits{});
    return *page;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view css(reinterpret_cast<const char*>(data), size);
    const auto xpath = rules::CssToXPath(css);
    if (!xpath.has_value()) {
        VAZOZ_FUZZ_CHECK(xpath.error().failure == rules::RuleFailure::kSyntax);
        VAZOZ_FUZZ_CHECK(!xpath.error().reason.empty());
        return 0;
    }
    const auto compiled = rules::XPathExpression::Compile(*xpath);
    VAZOZ_FUZZ_CHECK(compiled.has_value());
    if (compiled.has_value()) {
        rules::Limits limits;
        rules::Budget budget(limits);
        try {
            const auto result = compiled->Evaluate(Page().Root(), budget);
            VAZOZ_FUZZ_CHECK(!result.isText);
        } catch (const rules::RuleException& failure) {
            VAZOZ_FUZZ_CHECK(failure.error.failure == rules::RuleFailure::kTimeLimit);
        }
    }
    return 0;
}
