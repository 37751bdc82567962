// How a rule or a page fails: a typed cause with a reason a person can read. Every entry point of
// the engine returns its value or one of these; nothing is thrown past it.
#pragma once

#include <string>
#include <utility>
#include <variant>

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

// A value or the error that stopped it.
template <typename T>
class RuleResult {
  public:
    RuleResult(T value) : state_(std::move(value)) {}          // NOLINT: implicit by design
    RuleResult(RuleError error) : state_(std::move(error)) {}  // NOLINT: implicit by design

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& operator*() { return std::get<0>(state_); }
    const T& operator*() const { return std::get<0>(state_); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }

    const RuleError& error() const { return std::get<1>(state_); }

  private:
    std::variant<T, RuleError> state_;
};

}  // namespace vazoz::rules
