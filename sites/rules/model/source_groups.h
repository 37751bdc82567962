// The groups a source is in, as its bookSourceGroup lists them: names separated by "," or ";"
// (full-width too, as people type them). The group 失效 marks a source whose check found it
// broken.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vazoz::rules {

inline constexpr std::string_view kBrokenGroup = "失效";

// The names in their order, blanks around them removed, empty ones left out.
std::vector<std::string_view> GroupNames(std::string_view groups);
bool InGroup(std::string_view groups, std::string_view name);
// `groups` with `name` added at the end (after a ",") when `in`, or taken out with its separator
// when not; unchanged when it already is as asked.
std::string WithGroup(std::string_view groups, std::string_view name, bool in);

}  // namespace vazoz::rules
