// Finding the separators of rule syntax (`&&`, `##`, `@`, ...) where they separate: outside
// brackets, parentheses, quoted text inside them, and `{{…}}`; a backslash hides the next char.
#pragma once

#include <string_view>
#include <vector>

namespace vazoz::rules {

// The first position at or after `from` where `token` stands at the top level; npos if none.
std::size_t FindTopLevel(std::string_view text, std::string_view token, std::size_t from = 0);

// `text` cut at every top-level `separator`.
std::vector<std::string_view> SplitTopLevel(std::string_view text, std::string_view separator);

// `text` without ASCII blanks at either end.
std::string_view TrimRule(std::string_view text);

// Whether `text` starts with `prefix`, ASCII case ignored.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace vazoz::rules
