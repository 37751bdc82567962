// The usage texts of vazoz-cli, in Chinese and English.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "cli/command.h"

namespace vazoz::cli {

// The --proxy option of every command that fetches.
inline constexpr std::string_view kProxyUsage =
    "  --proxy HOST:PORT  经此代理连接（也可写 http://HOST:PORT 或 socks5://HOST:PORT；\n"
    "                默认取设置 代理，为空则直接连接）/ connects through this proxy (also\n"
    "                http://HOST:PORT or socks5://HOST:PORT; default: the setting 代理,\n"
    "                blank for a direct connection)\n";

void PrintProgramUsage(std::ostream& out, std::span<const CliCommand* const> commands);
void PrintCommandUsage(std::ostream& out, const CliCommand& command);

// Reports a wrong call of `command` on standard error, with its usage; gives kExitWrongCall.
int WrongCall(const CliCommand& command, std::string_view problem);

bool IsHelpOption(std::string_view arg);

}  // namespace vazoz::cli
