// Whether a text book is still what the shelf committed of it, so that an update may append to
// it. The rule: the bytes up to the committed size are the committed ones (the same hash), and
// after them the file holds nothing, or only the beginning of the record that was being written
// when the program stopped (the next chapter's title and blank line, whole or cut, and whatever
// of its text followed). Anything else (a byte changed anywhere, notes added at the end, a file
// cut shorter, removed or unreadable) is a change, and the book is downloaded again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "download/text_hash.h"
#include "text/text.h"

namespace vazoz {

struct CommittedText {
    std::uint64_t size = 0;
    // The hash of the bytes before `size`; nullopt on an entry of an older shelf, which kept
    // only `tail`, the last bytes before `size`.
    std::optional<TextHash> hash;
    Text tail;

    bool operator==(const CommittedText&) const = default;
};

// `nextTitle` (GBK) is the title of the chapter whose record would come next, nullopt when
// none would; `utf8` tells the book's encoding.
bool TextBookIsAsCommitted(const std::filesystem::path& file, bool utf8,
                           const CommittedText& committed,
                           std::optional<std::string_view> nextTitle);

}  // namespace vazoz
