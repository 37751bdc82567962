// The whole of vazoz-cli: its table of commands, run on the program's arguments.
#pragma once

namespace vazoz::cli {

// What main() does: runs the command that argv names; returns the program's exit status.
int RunCliProgram(int argc, char** argv);

}  // namespace vazoz::cli
