// The proxy of a command that fetches: --proxy when the call gives it, else the settings'
// ([下载器] 代理); every request of the command goes through it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/command.h"

namespace vazoz::cli {

struct ProxyChoice {
    std::vector<std::string> rest;  // the arguments without --proxy and its value
    // Set when the call cannot go on: kExitWrongCall, the reason on standard error ("代理地址无效：
    // <text>", or --proxy without its value).
    std::optional<int> exit;
};

// Takes --proxy out of `args` and puts the program's requests through the proxy chosen.
ProxyChoice ChooseProxy(const CliCommand& command, std::span<const std::string> args);

}  // namespace vazoz::cli
