// A rule of a book source, parsed once from its text and then evaluated many times (see
// rule_eval.h). Immutable: one rule may be evaluated by several threads at once.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "sites/rules/engine/rule_error.h"
#include "sites/rules/engine/rule_limits.h"

namespace vazoz::rules {

namespace detail {
struct RuleNode;
}

class Rule {
  public:
    // kSyntax when the text cannot be read, kScript when it needs JavaScript or a webView.
    // Blank text is a rule that gives nothing.
    static Expected<Rule, RuleError> Parse(std::string_view text, const Limits& limits = {});

    bool empty() const { return node_ == nullptr; }
    const std::string& text() const { return text_; }
    const detail::RuleNode* node() const { return node_.get(); }

  private:
    std::shared_ptr<const detail::RuleNode> node_;
    std::string text_;
};

}  // namespace vazoz::rules
