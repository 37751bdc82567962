#include "cli/proxy_option.h"

#include <iostream>

#include "cli/usage.h"
#include "net/proxy.h"
#include "settings/paths.h"

namespace vazoz::cli {

ProxyChoice ChooseProxy(const CliCommand& command, std::span<const std::string> args) {
    ProxyChoice choice;
    std::optional<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--proxy") {
            choice.rest.push_back(args[i]);
            continue;
        }
        if (given) {
            choice.exit = WrongCall(command, "--proxy 只能给一次 / --proxy given twice");
            return choice;
        }
        if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
            choice.exit = WrongCall(command, "--proxy 缺少代理地址 / --proxy needs HOST:PORT");
            return choice;
        }
        given = args[++i];
    }
    // The settings file is GBK; an address is ASCII, and any other byte makes it invalid.
    const std::string text = given ? *given : ProxySetting();
    if (!UseProxyText(text)) {
        std::cerr << InvalidProxyMessage(text) << '\n';
        choice.exit = kExitWrongCall;
    }
    return choice;
}

}  // namespace vazoz::cli
