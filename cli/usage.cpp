#include "cli/usage.h"

#include <iostream>

namespace vazoz::cli {

void PrintProgramUsage(std::ostream& out, std::span<const CliCommand* const> commands) {
    out << "用法 / Usage: vazoz-cli COMMAND [ARGUMENTS]\n"
           "\n"
           "命令 / Commands:\n";
    for (const CliCommand* command : commands) {
        out << "  " << command->synopsis << "\n      " << command->summary << "\n";
    }
    out << "\n"
           "vazoz-cli COMMAND --help 显示该命令的用法 / shows the usage of COMMAND.\n"
           "vazoz-cli --version 显示版本 / shows the version.\n"
           "站点地址取自设置文件 / Site addresses come from the settings file:\n"
           "  $HOME/Novel reading/缓存/vazoz.ini\n";
}

void PrintCommandUsage(std::ostream& out, const CliCommand& command) {
    out << "用法 / Usage: vazoz-cli " << command.synopsis << "\n"
        << "  " << command.summary << "\n\n"
        << command.details;
    if (!command.options.empty() || command.fetches) {
        out << "\n选项 / Options:\n";
        for (std::string_view option : command.options) {
            out << option;
        }
    }
    if (command.fetches) {
        out << kProxyUsage;
    }
}

int WrongCall(const CliCommand& command, std::string_view problem) {
    std::cerr << "vazoz-cli " << command.name << ": " << problem << "\n\n";
    PrintCommandUsage(std::cerr, command);
    return kExitWrongCall;
}

bool IsHelpOption(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

}  // namespace vazoz::cli
