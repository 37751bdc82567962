#include "download/book_format.h"

#include "text/text.h"

namespace vazoz {

std::optional<BookFormat> BookFormatFromSetting(std::string_view value) {
    const Text lower = ToLower(value);
    if (lower == "txt") {
        return BookFormat::kGbkText;
    }
    if (lower == "utf8") {
        return BookFormat::kUtf8Text;
    }
    if (lower == "epub") {
        return BookFormat::kEpub;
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

std::size_t WorkNameExtraBytes(BookFormat format) {
    return format == BookFormat::kEpub ? kEpubWorkSuffix.size() + kZipTempSuffixBytes : 0;
}

}  // namespace vazoz
