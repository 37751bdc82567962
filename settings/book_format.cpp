#include "settings/book_format.h"

#include <array>

#include "text/text.h"

namespace vazoz {
namespace {

// Each format with its value in the settings file (read in any case) and its name on the
// command line.
struct FormatNames {
    BookFormat format;
    std::string_view setting;
    std::string_view name;
};
constexpr std::array<FormatNames, 3> kFormats = {{
    {BookFormat::kGbkText, "TXT", "gbk"},
    {BookFormat::kUtf8Text, "UTF8", "utf8"},
    {BookFormat::kEpub, "EPUB", "epub"},
}};

}  // namespace

std::optional<BookFormat> BookFormatFromSetting(std::string_view value) {
    const Text lower = ToLower(value);
    for (const FormatNames& entry : kFormats) {
        if (lower == ToLower(entry.setting)) {
            return entry.format;
        }
    }
    return std::nullopt;
}

std::optional<BookFormat> BookFormatFromName(std::string_view name) {
    for (const FormatNames& entry : kFormats) {
        if (name == entry.name) {
            return entry.format;
        }
    }
    return std::nullopt;
}

std::string_view BookFormatSettingName(BookFormat format) {
    for (const FormatNames& entry : kFormats) {
        if (format == entry.format) {
            return entry.setting;
        }
    }
    return kFormats[0].setting;
}

std::string_view BookFormatExtension(BookFormat format) {
    return format == BookFormat::kEpub ? ".epub" : ".txt";
}

std::size_t WorkNameExtraBytes(BookFormat format) {
    return format == BookFormat::kEpub ? kEpubWorkSuffix.size() + kZipTempSuffixBytes : 0;
}

}  // namespace vazoz
