// The program's own version: it ends the main window's caption, the about window shows it, and
// the update check compares the announced version with it, byte for byte.
#pragma once

#include <string_view>

namespace vazoz {

inline constexpr std::string_view kProgramVersion = "1.0";

}  // namespace vazoz
