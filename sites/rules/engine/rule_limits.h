// The engine's limits, all in one place: a hostile page or rule meets one of them and fails with
// its reason instead of taking the memory or the time of the program.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vazoz::rules {

struct Limits {
    std::size_t maxPageBytes = 32u << 20;        // a page's text, before parsing
    std::size_t maxNodes = 2'000'000;            // nodes of a parsed HTML page or JSON values
    int maxDepth = 256;                          // nesting; libxml2's HTML parser stops at 256 too
    std::size_t maxResultBytes = 64u << 20;      // all text one evaluation produces
    std::chrono::milliseconds timeBudget{1000};  // one evaluation, start to end
    std::uint32_t regexMatchLimit = 2'000'000;   // PCRE2 backtracking steps per match
    // PCRE2 nested backtracking depth: each turn of a repeated group is one level, so a page's
    // worth of `(.|\n)*?` needs many; the heap limit bounds the memory they take.
    std::uint32_t regexDepthLimit = 1'000'000;
    std::uint32_t regexHeapKib = 64 * 1024;
    unsigned long xpathOperationLimit = 20'000'000;  // libxml2 XPath steps per evaluation
    std::size_t maxRuleBytes = 256u << 10;           // a rule's text
    int maxRuleNesting = 16;                         // `{{…}}` and `@put` inside one another
};

}  // namespace vazoz::rules
