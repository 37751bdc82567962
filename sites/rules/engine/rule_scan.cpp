/*
 * Reads rule text character by character with a stack of expected closers, so that separators
 * inside brackets or templates are passed over. FindTopLevel and SplitTopLevel share that walk and
 * differ in their callbacks: one stops at its first hit, the other cuts and carries on. Returned
 * parts are views, valid only while the caller's text lives.
 */
#include "sites/rules/engine/rule_scan.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace vazoz::rules {

namespace {

// Calls `atTopLevel(i)` for each position outside brackets, quotes and `{{…}}`, in order, until
// it answers false.
template <typename AtTopLevel>
void ScanTopLevel(std::string_view text, AtTopLevel atTopLevel) {
    std::string closers;  // what each open bracket waits for; '}' stands for "}}"
    char quote = '\0';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            ++i;
            continue;
        }
        if (quote != '\0') {
            if (c == quote) {
                quote = '\0';
            }
            continue;
        }
        const char waiting = closers.empty() ? '\0' : closers.back();
        if (closers.empty() && !atTopLevel(i)) {
            return;
        }
        // Quotes count only inside brackets or parentheses: at the top level or in a template an
        // apostrophe, as in `it's`, is plain text.
        if ((waiting == ']' || waiting == ')') && (c == '\'' || c == '"')) {
            quote = c;
        } else if (c == '[') {
            closers += ']';
        } else if (c == '(' && waiting != ']') {
            // Not reached directly inside `[…]`, where a parenthesis is plain and needs no
            // partner.
            closers += ')';
        } else if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
            closers += '}';
            ++i;
        } else if (!closers.empty() && c == waiting && c != '}') {
            closers.pop_back();
        } else if (waiting == '}' && c == '}' && i + 1 < text.size() && text[i + 1] == '}') {
            closers.pop_back();
            ++i;
        }
    }
}

}  // namespace

std::size_t FindTopLevel(std::string_view text, std::string_view token, std::size_t from) {
    std::size_t found = std::string_view::npos;
    // The walk starts at 0 even for a later `from`, because brackets opened earlier matter: in
    // `[a@b]@c` with `from` 2, `@` is found at 5, not 2.
    ScanTopLevel(text, [&](std::size_t i) {
        if (i >= from && text.substr(i).starts_with(token)) {
            found = i;
            return false;
        }
        return true;
    });
    return found;
}

std::vector<std::string_view> SplitTopLevel(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    ScanTopLevel(text, [&](std::size_t i) {
        // The walk also visits the characters of a separator just cut; `from` keeps them from
        // starting another, so `a&&&b` gives `a` and `&b`.
        if (i >= from && text.substr(i).starts_with(separator)) {
            parts.push_back(text.substr(from, i - from));
            from = i + separator.size();
        }
        return true;
    });
    parts.push_back(text.substr(from));
    return parts;
}

std::string_view TrimRule(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace vazoz::rules
