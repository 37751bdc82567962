// The desktop program's own options, answered before Qt or any window starts: a terminal asking
// for the version or the usage gets it without a screen and without the connection check.
#pragma once

#include <optional>
#include <ostream>

namespace vazoz {

// Writes the version ("vazoz 1.0") for --version, or the usage for --help or -h, to `out` and
// gives the exit status; nullopt for any other call, whose arguments go to Qt as before.
std::optional<int> AnswerOwnOptions(int argc, const char* const* argv, std::ostream& out);

}  // namespace vazoz
