#include "download/text_book_check.h"

#include <algorithm>
#include <system_error>

#include "download/chapter_text.h"
#include "download/file_tail.h"
#include "download/text_book_writer.h"

namespace vazoz {
namespace {

bool CommittedBytesKept(const std::filesystem::path& file, const CommittedText& committed) {
    if (committed.hash) {
        return FileHashAt(file, committed.size) == committed.hash;
    }
    return FileTailAt(file, committed.size, committed.tail.size()) == committed.tail;
}

}  // namespace

bool TextBookIsAsCommitted(const std::filesystem::path& file, bool utf8,
                           const CommittedText& committed,
                           std::optional<std::string_view> nextTitle) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size < committed.size || !CommittedBytesKept(file, committed)) {
        return false;
    }
    if (size == committed.size) {
        return true;
    }
    // An empty title would make any text after a blank line look like a record of ours.
    if (!nextTitle || nextTitle->empty()) {
        return false;
    }
    const Text start = TextBookBytes(ChapterRecordStart(*nextTitle), utf8);
    const std::size_t compared =
        static_cast<std::size_t>(std::min<std::uintmax_t>(size - committed.size, start.size()));
    return FileTailAt(file, committed.size + compared, compared) ==
           std::string_view(start).substr(0, compared);
}

}  // namespace vazoz
