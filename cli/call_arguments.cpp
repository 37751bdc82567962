#include "cli/call_arguments.h"

#include <algorithm>

namespace vazoz::cli {
namespace {

std::string Named(std::string_view chinese, std::string_view english, std::string_view arg) {
    std::string problem(chinese);
    problem.append("：").append(arg).append(" / ").append(english).append(": ").append(arg);
    return problem;
}

std::string MissingValue(const ValueFlag& flag) {
    std::string usage(flag.name);
    usage.append(" ").append(flag.value);
    std::string problem = "缺少";
    problem.append(flag.chinese).append("：").append(usage).append(" / ");
    problem.append(flag.value).append(" is missing: ").append(usage);
    return problem;
}

}  // namespace

bool CallArguments::Has(std::string_view flag) const {
    return values.contains(flag) ||
           std::find(switches.begin(), switches.end(), flag) != switches.end();
}

std::optional<std::string_view> CallArguments::Value(const ValueFlag& flag) const {
    const auto given = values.find(flag.name);
    if (given == values.end()) {
        return std::nullopt;
    }
    return given->second;
}

ArgumentSplit SplitArguments(std::span<const std::string> args,
                             std::span<const ValueFlag> valueFlags,
                             std::span<const std::string_view> switchFlags) {
    CallArguments call;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const auto valueFlag = std::find_if(valueFlags.begin(), valueFlags.end(),
                                            [arg](const ValueFlag& f) { return f.name == arg; });
        const bool isSwitch =
            std::find(switchFlags.begin(), switchFlags.end(), arg) != switchFlags.end();
        if (valueFlag == valueFlags.end() && !isSwitch) {
            if (arg.starts_with("--")) {
                return {std::nullopt, Named("未知选项", "unknown option", arg)};
            }
            call.positional.push_back(arg);
            continue;
        }
        if (call.Has(arg)) {
            return {std::nullopt, Named("选项重复", "option given twice", arg)};
        }
        if (isSwitch) {
            call.switches.push_back(arg);
            continue;
        }
        if (i + 1 == args.size() || std::string_view(args[i + 1]).starts_with("--")) {
            return {std::nullopt, MissingValue(*valueFlag)};
        }
        call.values.emplace(arg, args[++i]);
    }
    return {std::move(call), {}};
}

}  // namespace vazoz::cli
