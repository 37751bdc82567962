// The groups a source is filed under (bookSourceGroup): names separated by commas or
// semicolons, ASCII or full-width, as the community's reader writes and reads them.
#pragma once

#include <string_view>

#include "sites/rules/model/source_model.h"

namespace vazoz::rules {

// The group a check of every source gives a source that no longer works.
inline constexpr std::string_view kBrokenGroup = "失效";

bool InGroup(const RuleSource& source, std::string_view group);

}  // namespace vazoz::rules
