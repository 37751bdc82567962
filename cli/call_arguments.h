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

// An option that takes the next argument as its value, with that value's name as the usage
// writes it, so that a call without it can say what is missing.
struct ValueFlag {
    std::string_view name;     // "--remove"
    std::string_view value;    // "TITLE"
    std::string_view chinese;  // "书名"
};

struct CallArguments {
    std::map<std::string_view, std::string_view, std::less<>> values;  // "--jobs" -> "4"
    std::vector<std::string_view> switches;                            // "--all"
    std::vector<std::string_view> positional;

    bool Has(std::string_view flag) const;
    std::optional<std::string_view> Value(const ValueFlag& flag) const;
};

struct ArgumentSplit {
    std::optional<CallArguments> call;
    std::string problem;  // why the call is wrong, naming the option, when there is no call
};

// `valueFlags` take the next argument as their value (one that begins with "--" is none);
// `switchFlags` stand alone. Any other argument beginning with "--" makes the call wrong; so
// does a flag given twice or one without its value.
ArgumentSplit SplitArguments(std::span<const std::string> args,
                             std::span<const ValueFlag> valueFlags,
                             std::span<const std::string_view> switchFlags = {});

}  // namespace vazoz::cli
