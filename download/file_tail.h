// The last bytes of a text book at a given size: what the shelf keeps at each commit, so that
// an update can tell a file that was only cut short by a crash from one that was changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "text/text.h"

namespace vazoz {

// The `count` bytes of `file` that end at byte `size` (fewer when `size` is smaller); nullopt
// when the file is missing, cannot be read or is shorter than `size`.
std::optional<Text> FileTailAt(const std::filesystem::path& file, std::uint64_t size,
                               std::size_t count);

}  // namespace vazoz
