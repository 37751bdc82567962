// How a rule or a page fails: a typed cause with a reason a person can read. Every entry point of
// the engine returns its value or one of these (Expected<T, RuleError>); nothing is thrown past
// it.
#pragma once

#include <string>

#include "text/expected.h"

namespace vazoz::rules {

enum class RuleFailure {
    kSyntax,      // the rule cannot be read
    kScript,      // the rule needs JavaScript or a webView, which are never run
    kTooLarge,    // a page past the byte, node or nesting limit, or a result past its size limit
    kBadPage,     // the page is not what the rule needs (JSON that does not parse)
    kTimeLimit,   // the evaluation used up its time budget or XPath's operation limit
    kRegexLimit,  // a regular expression reached its match or depth limit
    kScriptError  // a script did not compile, threw, or called what is not provided
};

struct RuleError {
    RuleFailure failure = RuleFailure::kSyntax;
    std::string reason;  // Chinese, for the person who reads the source's report
};

}  // namespace vazoz::rules
