// The arguments of one command split into options and the rest, before any of them is read:
// every command names the options it takes, and a call that names another, gives one twice or
// lacks its value is wrong as a whole.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vazoz::cli {

struct CallArguments {
    std::map<std::string_view, std::string_view, std::less<>> values;  // "--jobs" -> "4"
    std::vector<std::string_view> switches;                            // "--all"
    std::vector<std::string_view> positional;

    bool Has(std::string_view flag) const;
};

// `valueFlags` take the next argument as their value; `switchFlags` stand alone. Any other
// argument beginning with "--" makes the call wrong (nullopt); so does a flag given twice.
std::optional<CallArguments> SplitArguments(std::span<const std::string> args,
                                            std::span<const std::string_view> valueFlags,
                                            std::span<const std::string_view> switchFlags = {});

}  // namespace vazoz::cli
