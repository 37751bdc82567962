#include "cli/call_arguments.h"

#include <algorithm>

namespace vazoz::cli {
namespace {

bool Contains(std::span<const std::string_view> flags, std::string_view arg) {
    return std::find(flags.begin(), flags.end(), arg) != flags.end();
}

}  // namespace

bool CallArguments::Has(std::string_view flag) const {
    return values.contains(flag) || Contains(switches, flag);
}

std::optional<CallArguments> SplitArguments(std::span<const std::string> args,
                                            std::span<const std::string_view> valueFlags,
                                            std::span<const std::string_view> switchFlags) {
    CallArguments call;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (Contains(valueFlags, arg)) {
            if (i + 1 == args.size() || call.Has(arg)) {
                return std::nullopt;
            }
            call.values.emplace(arg, args[++i]);
        } else if (Contains(switchFlags, arg)) {
            if (call.Has(arg)) {
                return std::nullopt;
            }
            call.switches.push_back(arg);
        } else if (arg.starts_with("--")) {
            return std::nullopt;
        } else {
            call.positional.push_back(arg);
        }
    }
    return call;
}

}  // namespace vazoz::cli
