// Regular expressions of rules, in the syntax the rule files write (Java's, which PCRE2 reads with
// `\uXXXX` and `\x{…}` escapes), over UTF-8 text, with match, depth and heap limits.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sites/rules/engine/rule_budget.h"
#include "sites/rules/engine/rule_error.h"

namespace vazoz::rules {

class Regex {
  public:
    static Expected<std::shared_ptr<const Regex>, RuleError> Compile(std::string_view pattern);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // Every match in `subject`, left to right, each as its groups: [0] the whole match, then
    // group 1, 2, ... (empty when a group took no part). Throws RuleException at a limit.
    std::vector<std::vector<std::string>> MatchAll(std::string_view subject, Budget& budget) const;

    // `subject` with every match replaced by `replacement`, in which `$n` and `${name}` stand for
    // groups and a backslash makes the next character plain. With `firstOnly` the result is the
    // first match's replacement alone, empty when nothing matches: rule files extract with it.
    std::string Replace(std::string_view subject, std::string_view replacement, bool firstOnly,
                        Budget& budget) const;

    const std::string& pattern() const { return pattern_; }

  private:
    struct Code;
    explicit Regex(std::string pattern);

    // Calls `onMatch(ovector, pairs)` for each match; returns after the first when `firstOnly`.
    template <typename OnMatch>
    void Scan(std::string_view subject, bool firstOnly, Budget& budget, OnMatch onMatch) const;

    void Expand(std::string_view subject, std::string_view replacement, const std::size_t* ovector,
                std::size_t pairs, std::string& out) const;

    std::string pattern_;
    std::unique_ptr<Code> code_;
};

}  // namespace vazoz::rules
