/*
 * Text helpers that work byte by byte. Trimmed returns a view into its argument, which must
 * outlive it; Lower and OneLine return copies of the same length.
 */
#include "sites/rules/model/source_text.h"

#include <algorithm>
#include <cctype>

namespace vazoz::rules {
namespace {

char LowerChar(char c) {
    // std::tolower is undefined for negative values, which bytes of UTF-8 sequences are where char
    // is signed.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(kBlanks) == std::string_view::npos;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerChar);
    return lower;
}

bool SameCaseless(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many bytes of `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerChar(x) == LowerChar(y);
           });
}

std::string OneLine(std::string_view text) {
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return line;
}

}  // namespace vazoz::rules
