/*
 * Maps charset names to the supported encodings and percent-encodes text in them. Both encoders
 * turn the UTF-8 text into the target charset first and then work byte by byte, since the escapes
 * must spell the bytes the site reads. EncodeComponent is for a bare value, EncodeUnsafe for text
 * that already has URL or form structure.
 */
#include "sites/rules/request/url_encoding.h"

#include <algorithm>
#include <cctype>

#include "net/iconv_converter.h"
#include "sites/rules/model/source_text.h"

namespace vazoz::rules {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendEscaped(std::string& out, unsigned char byte) {
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

bool IsUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool IsUnsafe(unsigned char c) {
    static constexpr std::string_view kUnsafe = "<>\"\\^`{|}";
    return c <= 0x20 || c >= 0x7F || kUnsafe.find(static_cast<char>(c)) != std::string_view::npos;
}

// Needs two hex digits after the "%": "%41" is an escape, "%4" at the end of the text is not.
bool StartsEscape(std::string_view text, size_t at) {
    return at + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[at + 1])) &&
           std::isxdigit(static_cast<unsigned char>(text[at + 2]));
}

}  // namespace

std::optional<PageCharset> CharsetNamed(std::string_view name) {
    const std::string lower = Lower(Trimmed(name));
    if (lower == "utf-8" || lower == "utf8") {
        return PageCharset::kUtf8;
    }
    if (lower == "gbk" || lower == "gb2312") {
        return PageCharset::kGbk;
    }
    if (lower == "gb18030") {
        return PageCharset::kGb18030;
    }
    return std::nullopt;
}

const char* IconvName(PageCharset charset) {
    switch (charset) {
        case PageCharset::kUtf8:
            return "UTF-8";
        case PageCharset::kGbk:
            return "GBK";
        case PageCharset::kGb18030:
            return "GB18030";
    }
    return "UTF-8";
}

std::string InCharset(std::string_view utf8, PageCharset charset) {
    if (charset == PageCharset::kUtf8) {
        return std::string(utf8);
    }
    // A failed conversion gives an empty string, so callers cannot tell it from empty input.
    return detail::Recode(utf8, "UTF-8", IconvName(charset)).value_or(std::string());
}

std::string EncodeComponent(std::string_view utf8, PageCharset charset) {
    const std::string bytes = InCharset(utf8, charset);
    std::string out;
    out.reserve(bytes.size() * 3);
    for (unsigned char c : bytes) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            AppendEscaped(out, c);
        }
    }
    return out;
}

std::string EncodeUnsafe(std::string_view utf8, PageCharset charset) {
    // Text that passes is printable ASCII, which has the same bytes in all three charsets, so the
    // conversion can be skipped.
    const bool plain = std::none_of(utf8.begin(), utf8.end(),
                                    [](unsigned char c) { return IsUnsafe(c) || c == '%'; });
    if (plain) {
        return std::string(utf8);
    }
    const std::string bytes = InCharset(utf8, charset);
    std::string out;
    out.reserve(bytes.size() * 3);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // "100%" becomes "100%25", while "%41" is kept and not turned into "%2541". The second
        // byte of a GBK character can be ASCII, such as "|", and is then escaped like any other.
        if (IsUnsafe(c) || (c == '%' && !StartsEscape(bytes, i))) {
            AppendEscaped(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace vazoz::rules
