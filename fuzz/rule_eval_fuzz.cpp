// Rules of every syntax over a hostile page (HTML or JSON, whatever the bytes make): each ends
// with values or a failure with its reason, list items are usable, and the content's paragraphs
// are indented lines that end in CRLF.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz/fuzz_check.h"
#include "sites/rules/engine/content_lines.h"
#include "sites/rules/engine/rule_eval.h"

namespace {

namespace rules = vazoz::rules;

const std::vector<rules::Rule>& Rules() {
    static const std::vector<rules::Rule> parsed = [] {
        std::vector<rules::Rule> list;
        for (const char* text : {
                 "id.list@tag.dd",
                 "class.a@tag.a.-1@href",
                 "tag.li[1:3]@text",
                 "-tag.div!0@children",
                 "text.下一页@href",
                 "@css:div > p:nth-child(2n+1), a[href^=http]",
                 "//div[@id='content']//text()",
                 "//a/@href | //img/@src",
                 "$..name",
                 "$.data.list[?(@.id > 1)].title",
                 "data.list[*]",
                 ":<a href=\"([^\"]*)\">([^<]*)</a>",
                 "id.content@html##<[^>]+>##",
                 "tag.a@text##(\\d+)##$1###",
                 "tag.p@textNodes&&tag.b@ownText",
                 "tag.h1@text||$.title",
                 "tag.a@href%%tag.a@text",
                 "/b/{{$.id}}/{{@@tag.a.0@href}}?k={{key}}",
                 "tag.a@text@put:{h:tag.a.0@href}",
                 "@get:{h}",
                 "##(a|aa)+$",
                 "@all",
             }) {
            list.push_back(*rules::Rule::Parse(text));
        }
        return list;
    }();
    return parsed;
}

void CheckParagraphs(std::string_view lines) {
    const std::string paragraphs = rules::Paragraphs(lines);
    constexpr std::string_view kIndent = "\u3000\u3000";
    std::string_view rest = paragraphs;
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        VAZOZ_FUZZ_CHECK(end != std::string_view::npos);
        const std::string_view paragraph = rest.substr(0, end);
        VAZOZ_FUZZ_CHECK(paragraph.starts_with(kIndent) && paragraph.size() > kIndent.size());
        VAZOZ_FUZZ_CHECK(paragraph.find('\n') == std::string_view::npos);
        rest.remove_prefix(end + 2);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const rules::Rule& rule =
        Rules()[input.ConsumeIntegralInRange<std::size_t>(0, Rules().size() - 1)];
    const std::string text = input.ConsumeRemainingBytesAsString();
    auto page = rules::Page::Parse(text);
    if (!page.has_value()) {
        VAZOZ_FUZZ_CHECK(!page.error().reason.empty());
        return 0;
    }
    rules::Variables variables;
    rules::RuleEnv env;
    env.variables = &variables;
    env.limits.timeBudget = std::chrono::milliseconds(300);
    const auto items = rules::GetElements(rule, page->Root(), env);
    if (items.has_value()) {
        for (const rules::Item& item : *items) {
            const auto field = rules::GetString(Rules()[0], item, env);
            VAZOZ_FUZZ_CHECK(field.has_value() || !field.error().reason.empty());
        }
    } else {
        VAZOZ_FUZZ_CHECK(!items.error().reason.empty());
    }
    const auto strings = rules::GetStrings(rule, page->Root(), env);
    if (strings.has_value()) {
        for (const std::string& value : *strings) {
            VAZOZ_FUZZ_CHECK(!value.empty());
        }
    }
    const auto content = rules::GetContent(rule, page->Root(), env);
    if (content.has_value()) {
        CheckParagraphs(*content);
    } else {
        VAZOZ_FUZZ_CHECK(!content.error().reason.empty());
    }
    return 0;
}
