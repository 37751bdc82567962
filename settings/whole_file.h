// Whole-file reads and atomic whole-file replacement for small files such as the settings.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vazoz {

// The file's bytes; the empty string when it does not exist; nothing when it exists but cannot be
// read (a folder, no permission), so that a caller never mistakes an unreadable file for an
// empty one and overwrites it.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Replaces `file` by `data` through a temporary file in the same folder and a rename, so a reader
// or a crash sees the old content or the new one, never a mix. An existing file keeps its
// permission bits; one without any write bit, or that this process may not write, is read-only
// and stays as it is. A symbolic link stays a link: its target is replaced. Returns false, with
// the old file untouched and no temporary file left, on any failure.
bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view data);

}  // namespace vazoz
