// Until the rule engine's own script check is merged: whether a rule holds script, and why.
// Same signatures as the engine's; this file goes when that one comes.
#pragma once

#include <string_view>

namespace vazoz::rules {

bool HoldsScript(std::string_view rule);
// A short reason ("JavaScript"); empty when the rule holds none.
std::string_view ScriptReason(std::string_view rule);

}  // namespace vazoz::rules
