// The few text operations the source model needs on UTF-8 text: ASCII blanks and ASCII case
// (names, options and URLs are compared that way; other bytes stay as they are).
#pragma once

#include <string>
#include <string_view>

namespace vazoz::rules {

inline constexpr std::string_view kBlanks = " \t\r\n\f\v";

// Without the ASCII blanks at either end.
std::string_view Trimmed(std::string_view text);
// Nothing but ASCII blanks, or empty.
bool IsBlank(std::string_view text);
// ASCII letters in lower case.
std::string Lower(std::string_view text);
// Equal when ASCII case is ignored.
bool SameCaseless(std::string_view a, std::string_view b);
// Tabs and line breaks (CR, LF) as spaces: the text as one cell of a tab-separated line, or
// as a part of a message line (source files have names and URLs with them).
std::string OneLine(std::string_view text);

}  // namespace vazoz::rules
