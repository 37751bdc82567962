// JSON pages, parsed by nlohmann-json with the engine's limits. Objects keep their members in the
// order of the page, as the rule files expect when they list `*` or search with `..`.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "sites/rules/engine/rule_error.h"
#include "sites/rules/engine/rule_limits.h"

namespace vazoz::rules {

using Json = nlohmann::ordered_json;

// Whether `text` should be read as JSON: its first non-blank character opens an object or array.
bool LooksLikeJson(std::string_view text);

// The value of `text`; kBadPage when it is not JSON, kTooLarge past the depth, node or byte limit.
Expected<std::shared_ptr<const Json>, RuleError> ParseJson(std::string_view text,
                                                           const Limits& limits);

// A value as rule results give it: a string as it is, a number or boolean as written, null as
// nothing, an object or array as its JSON text.
std::string JsonText(const Json& value);

}  // namespace vazoz::rules
