// The sub-commands of `vazoz-cli source`, one file each: `source` reads the sub-command's name
// and hands it the arguments after it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/command.h"

namespace vazoz::cli {

struct SourceSubcommand {
    std::string_view name;
    // `self` is the `source` command (for WrongCall); `args` follow the sub-command's name.
    int (*run)(const CliCommand& self, std::span<const std::string> args);
};

extern const SourceSubcommand kSourceImport;
extern const SourceSubcommand kSourceList;
extern const SourceSubcommand kSourceEnable;
extern const SourceSubcommand kSourceDisable;
extern const SourceSubcommand kSourceRemove;
extern const SourceSubcommand kSourceCheck;
extern const SourceSubcommand kSourceTest;
extern const SourceSubcommand kSourceVerify;

}  // namespace vazoz::cli
