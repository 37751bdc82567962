// The helpers behind a script's `java`, `source`, `book`, `chapter`, `cache` and `cookie`
// objects, as plain functions of the host (script_host.h) and of text arguments. The binding
// (script_prelude.cpp) maps each JavaScript method on one of these by name.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sites/rules/script/script_host.h"

namespace vazoz::rules {

// A helper's value (nothing: the script sees null), or why it failed: the script sees an
// Error with that message, which it may catch.
struct HelperOutcome {
    std::optional<std::string> value;
    std::string error;
    bool failed = false;
};

// Runs the helper `name` ("md5", "put", "fetch", ...) on `args`; an unknown name fails.
HelperOutcome CallHelper(ScriptHost& host, std::string_view name,
                         std::span<const std::string> args);

// Whether `object.method` is something a script may call here ("java", "ajax").
bool ProvidesHelper(std::string_view object, std::string_view method);

}  // namespace vazoz::rules
