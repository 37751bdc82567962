// The bytes of a text book that end at a given size: the last committed bytes that older
// shelves kept, and the start of a record written after the last commit.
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
