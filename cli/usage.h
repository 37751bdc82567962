// The usage texts of vazoz-cli, in Chinese and English.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "cli/command.h"

namespace vazoz::cli {

void PrintProgramUsage(std::ostream& out, std::span<const CliCommand* const> commands);
void PrintCommandUsage(std::ostream& out, const CliCommand& command);

// Reports a wrong call of `command` on standard error, with its usage; gives kExitWrongCall.
int WrongCall(const CliCommand& command, std::string_view problem);

bool IsHelpOption(std::string_view arg);

}  // namespace vazoz::cli
