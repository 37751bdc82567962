// The JavaScript that every source's global runs before its jsLib: the `java`, `source`,
// `book`, `chapter`, `cache` and `cookie` objects over the one native function the binding
// gives, and the entry and exit of each evaluation.
#pragma once

#include <string_view>

namespace vazoz::rules {

// Expects a global function `__host(name, ...args)` that runs CallHelper and returns its
// string or null, and throws its error. Defines `__enter(json)`, which sets the evaluation's
// values, and `__leave(value)`, which gives [kind, text] for the value a script ends with.
std::string_view ScriptPrelude();

}  // namespace vazoz::rules
