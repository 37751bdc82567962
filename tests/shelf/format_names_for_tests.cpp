// The names of the formats, as far as the shelf's tests need them.
#include <cctype>
#include <string>

#include "download/book_format.h"

namespace vazoz {
namespace {

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

}  // namespace

std::optional<BookFormat> BookFormatFromSetting(std::string_view value) {
    const std::string upper = Upper(value);
    for (BookFormat format : {BookFormat::kGbkText, BookFormat::kUtf8Text, BookFormat::kEpub}) {
        if (upper == BookFormatSettingName(format)) {
            return format;
        }
    }
    return std::nullopt;
}

std::optional<BookFormat> BookFormatFromName(std::string_view name) {
    if (name == "gbk") {
        return BookFormat::kGbkText;
    }
    if (name == "utf8") {
        return BookFormat::kUtf8Text;
    }
    if (name == "epub") {
        return BookFormat::kEpub;
    }
    return std::nullopt;
}

std::string_view BookFormatSettingName(BookFormat format) {
    switch (format) {
        case BookFormat::kUtf8Text:
            return "UTF8";
        case BookFormat::kEpub:
            return "EPUB";
        case BookFormat::kGbkText:
            break;
    }
    return "TXT";
}

std::string_view BookFormatExtension(BookFormat format) {
    return format == BookFormat::kEpub ? ".epub" : ".txt";
}

}  // namespace vazoz
