// The running hash of a text book's bytes. The shelf keeps it with the file's size at every
// commit, so that an update finds a book that was edited anywhere before that size, not only
// one whose last bytes changed. CRC-32: its state is its value, so a writer that continues a
// book goes on from the hash of the bytes it keeps, and it costs little beside a chapter's
// other work.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace vazoz {

using TextHash = std::uint32_t;

// The hash of no bytes.
inline constexpr TextHash kEmptyTextHash = 0;

// The hash of the bytes that gave `hash`, followed by `bytes`.
TextHash ExtendTextHash(TextHash hash, std::string_view bytes);

// The hash of the first `size` bytes of `file`; nullopt when it is missing, cannot be read or
// is shorter than that.
std::optional<TextHash> FileHashAt(const std::filesystem::path& file, std::uint64_t size);

}  // namespace vazoz
