// Running a rule the way the tables of cases state it: its values joined by "|", or the failure.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "sites/rules/engine/rule_eval.h"

namespace vazoz::rules::test {

// The tables of cases spell these words out after "error: ", so changing one means changing the
// tables too. The switch has no default, and a value outside its cases ends at "?".
inline std::string FailureName(RuleFailure failure) {
    switch (failure) {
        case RuleFailure::kSyntax:
            return "syntax";
        case RuleFailure::kScript:
            return "script";
        case RuleFailure::kTooLarge:
            return "too large";
        case RuleFailure::kBadPage:
            return "bad page";
        case RuleFailure::kTimeLimit:
            return "time limit";
        case RuleFailure::kRegexLimit:
            return "regex limit";
        case RuleFailure::kScriptError:
            return "script error";
    }
    return "?";
}

inline std::string Described(const RuleError& error) {
    return "error: " + FailureName(error.failure);
}

// The separator depends on the text gathered so far, not on the position: {"a", "", "b"} gives
// "a||b", while {"", "a"} gives "a". An empty result therefore stands for no values as well as for
// empty ones.
inline std::string Joined(const std::vector<std::string>& values) {
    std::string joined;
    for (const std::string& value : values) {
        joined += (joined.empty() ? "" : "|") + value;
    }
    return joined;
}

// For text that is expected to parse: a failure is recorded in the calling test along with its
// reason.
inline Page MustParse(std::string text) {
    auto page = Page::Parse(std::move(text));
    EXPECT_TRUE(page.has_value()) << (page.has_value() ? "" : page.error().reason);
    return std::move(*page);
}

// GetStrings of `rule` on `item`, joined by "|"; or "error: <failure>".
inline std::string Strings(std::string_view rule, const Item& item, const RuleEnv& env = {}) {
    // A rule that does not parse and one that fails while running come out in the same form, so a
    // table need not say which it was.
    auto parsed = Rule::Parse(rule, env.limits);
    if (!parsed.has_value()) {
        return Described(parsed.error());
    }
    auto values = GetStrings(*parsed, item, env);
    return values.has_value() ? Joined(*values) : Described(values.error());
}

// Goes through GetString, which joins several values by line breaks: `$.book.tags` gives "a\nb"
// here and "a|b" from Strings.
inline std::string String(std::string_view rule, const Item& item, const RuleEnv& env = {}) {
    auto parsed = Rule::Parse(rule, env.limits);
    if (!parsed.has_value()) {
        return Described(parsed.error());
    }
    auto value = GetString(*parsed, item, env);
    return value.has_value() ? *value : Described(value.error());
}

}  // namespace vazoz::rules::test
