// A sub-command of vazoz-cli: its name, its usage texts and the function that runs it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vazoz::cli {

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;         // nothing found, or the output could not be written
inline constexpr int kExitWrongCall = 2;      // bad arguments: the usage is printed
inline constexpr int kExitInterrupted = 130;  // Ctrl-C, as shells report a SIGINT

struct CliCommand {
    std::string_view name;
    std::string_view synopsis;  // "search TITLE"
    std::string_view summary;   // one line, Chinese / English
    std::string_view details;   // the rest of the command's usage text
    // `args` are the arguments after the command name; "--help" has been handled already.
    int (*run)(const CliCommand& self, std::span<const std::string> args);
    // The options shared with other commands, printed after `details`, one text per option.
    std::span<const std::string_view> options = {};
    // Whether the command asks the network: it then takes --proxy, and goes through the proxy
    // that names or the settings' ([下载器] 代理).
    bool fetches = true;
};

extern const CliCommand kSearchCommand;
extern const CliCommand kExploreCommand;
extern const CliCommand kRankCommand;
extern const CliCommand kDetailsCommand;
extern const CliCommand kDownloadCommand;
extern const CliCommand kGetCommand;
extern const CliCommand kShelfCommand;
extern const CliCommand kUpdateCommand;
extern const CliCommand kSourceCommand;

}  // namespace vazoz::cli
