#include "cli/cli_program.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <string>
#include <vector>

#include "book/file_size_signal.h"
#include "cli/command.h"
#include "cli/proxy_option.h"
#include "cli/usage.h"
#include "net/simple_fetch.h"
#include "settings/version.h"

namespace vazoz::cli {
namespace {

// Every command of the program; a new command is one more entry here.
constexpr std::array<const CliCommand*, 9> kCommands = {
    &kSearchCommand, &kExploreCommand, &kRankCommand,   &kDetailsCommand, &kDownloadCommand,
    &kGetCommand,    &kShelfCommand,   &kUpdateCommand, &kSourceCommand,
};

const CliCommand* FindCommand(std::string_view name) {
    const auto it =
        std::find_if(kCommands.begin(), kCommands.end(),
                     [name](const CliCommand* command) { return command->name == name; });
    return it == kCommands.end() ? nullptr : *it;
}

}  // namespace

int RunCliProgram(int argc, char** argv) {
    IgnoreFileSizeSignal();
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    if (args.empty()) {
        PrintProgramUsage(std::cerr, kCommands);
        return kExitWrongCall;
    }
    if (IsHelpOption(args[0])) {
        PrintProgramUsage(std::cout, kCommands);
        return kExitOk;
    }
    if (args[0] == "--version") {
        std::cout << "vazoz-cli " << kProgramVersion << '\n';
        return kExitOk;
    }
    const CliCommand* command = FindCommand(args[0]);
    if (command == nullptr) {
        std::cerr << "vazoz-cli: 未知命令 / unknown command: " << args[0] << "\n\n";
        PrintProgramUsage(std::cerr, kCommands);
        return kExitWrongCall;
    }
    const std::span<const std::string> rest(args.begin() + 1, args.end());
    if (std::any_of(rest.begin(), rest.end(),
                    [](const std::string& a) { return IsHelpOption(a); })) {
        PrintCommandUsage(std::cout, *command);
        return kExitOk;
    }
    SetClientFailureReporter([] { std::cerr << "创建对象失败！\n"; });
    if (!command->fetches) {
        return command->run(*command, rest);
    }
    const ProxyChoice proxy = ChooseProxy(*command, rest);
    if (proxy.exit) {
        return *proxy.exit;
    }
    return command->run(*command, proxy.rest);
}

}  // namespace vazoz::cli
