// The kinds of file a novel can be written to.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vazoz {

enum class BookFormat {
    kGbkText,   // <title>.txt in GBK: the program's own file, and the default
    kUtf8Text,  // <title>.txt, the same records in UTF-8
    kEpub,      // <title>.epub, an EPUB 3 book
};

// The setting's value ("TXT", "UTF8", "EPUB", any case); nullopt for anything else.
std::optional<BookFormat> BookFormatFromSetting(std::string_view value);
// The terminal's name ("gbk", "utf8", "epub"); nullopt for anything else.
std::optional<BookFormat> BookFormatFromName(std::string_view name);
// "TXT", "UTF8" or "EPUB": what the settings file and the shelf store.
std::string_view BookFormatSettingName(BookFormat format);
// ".txt" or ".epub".
std::string_view BookFormatExtension(BookFormat format);

// An EPUB is written to "<book>.part" beside the book, which libzip writes as
// "<book>.part.XXXXXX" first and renames when complete; a text file is written in place.
inline constexpr std::string_view kEpubWorkSuffix = ".part";
inline constexpr std::size_t kZipTempSuffixBytes = 7;

// How many bytes longer than the book's own the names of the work files are that the writer of
// `format` makes beside the book; a book's name must leave room for them.
std::size_t WorkNameExtraBytes(BookFormat format);

}  // namespace vazoz
