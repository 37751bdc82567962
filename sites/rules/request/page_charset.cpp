/*
 * Finds the charset name of a page and converts its bytes to UTF-8. ChoosePageCharset asks its
 * sources in order and returns the name as found; PageToUtf8 maps that name to one for iconv and
 * converts. Declarations are searched in a lower-cased copy, so the names taken from them are in
 * lower case.
 */
#include "sites/rules/request/page_charset.h"

#include <algorithm>
#include <cctype>

#include "net/iconv_converter.h"

namespace vazoz::rules {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::size_t kMetaWindow = 4096;  // where browsers look for a declaration, and more

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), Lower);
    return lowered;
}

bool IsCharsetNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == ':' ||
           c == '.';
}

// The name after `charset` (and `=`, blanks, quotes) in `lowered`, from `at`.
std::string NameAfterCharset(std::string_view lowered, std::size_t at) {
    constexpr std::string_view kCharset = "charset";
    at += kCharset.size();
    while (at < lowered.size() && (lowered[at] == ' ' || lowered[at] == '\t')) {
        ++at;
    }
    // Without a '=' the word is not a declaration; the empty result lets CharsetOfPage go on to
    // the next "charset" in the tag.
    if (at >= lowered.size() || lowered[at] != '=') {
        return {};
    }
    ++at;
    while (at < lowered.size() && (lowered[at] == ' ' || lowered[at] == '\t' ||
                                   lowered[at] == '"' || lowered[at] == '\'')) {
        ++at;
    }
    std::size_t end = at;
    while (end < lowered.size() && IsCharsetNameChar(lowered[end])) {
        ++end;
    }
    return std::string(lowered.substr(at, end - at));
}

bool ValidUtf8Sequence(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // The smallest code point that needs this many bytes; a lower result is an overlong form.
        unsigned minimum = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            minimum = 0x10000;
        } else {
            return false;
        }
        // Keeps the loop below from reading past the end when the text stops inside a sequence.
        if (i + length > n) {
            return false;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or
        // four bytes. E4 B8 AD starts as 4, then takes in 0x38 and 0x2D, six bits each, and gives
        // 0x4E2D.
        unsigned code = c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto trail = static_cast<unsigned char>(text[i + k]);
            if ((trail & 0xC0) != 0x80) {
                return false;
            }
            code = code << 6 | (trail & 0x3F);
        }
        // C0 80 decodes to 0, below its minimum of 0x80, and is refused.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The name iconv knows for a charset that pages call by many names.
std::string IconvName(std::string_view charset) {
    const std::string name = Lowered(charset);
    if (name == "gbk" || name == "gb2312" || name == "gb18030" || name == "x-gbk" ||
        name == "cp936" || name == "gb_2312-80" || name == "euc-cn") {
        return "GB18030";
    }
    if (name.empty() || name == "utf-8" || name == "utf8") {
        // PageToUtf8 compares with exactly this spelling to recognise UTF-8. An empty charset
        // counts as UTF-8 too.
        return "UTF-8";
    }
    return name;
}

}  // namespace

bool IsUtf8(std::string_view text) {
    return ValidUtf8Sequence(text);
}

std::string CharsetOfContentType(std::string_view contentType) {
    const std::string lowered = Lowered(contentType);
    const std::size_t at = lowered.find("charset");
    return at == std::string::npos ? std::string() : NameAfterCharset(lowered, at);
}

std::string CharsetOfPage(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Bom)) {
        return "utf-8";
    }
    const std::string lowered = Lowered(bytes.substr(0, kMetaWindow));
    for (std::size_t meta = lowered.find("<meta"); meta != std::string::npos;
         meta = lowered.find("<meta", meta + 1)) {
        // A tag without '>' inside the window makes find return npos, which min turns into the end
        // of the window.
        const std::size_t end = std::min(lowered.find('>', meta), lowered.size());
        const std::string_view tag = std::string_view(lowered).substr(meta, end - meta);
        for (std::size_t at = tag.find("charset"); at != std::string_view::npos;
             at = tag.find("charset", at + 1)) {
            // Both forms of declaration end up here: in `charset="gbk"` the quote after '=' is
            // skipped, in `content="text/html; charset=gbk"` the closing quote ends the name.
            std::string name = NameAfterCharset(tag, at);
            if (!name.empty()) {
                return name;
            }
        }
    }
    return {};
}

std::string ChoosePageCharset(std::string_view urlOption, std::string_view contentType,
                              std::string_view bytes) {
    if (!urlOption.empty()) {
        return std::string(urlOption);
    }
    if (std::string fromHeader = CharsetOfContentType(contentType); !fromHeader.empty()) {
        return fromHeader;
    }
    if (std::string fromPage = CharsetOfPage(bytes); !fromPage.empty()) {
        return fromPage;
    }
    return "UTF-8";
}

std::string PageToUtf8(std::string_view bytes, std::string_view charset) {
    std::string name = IconvName(charset);
    if (name == "UTF-8") {
        if (bytes.starts_with(kUtf8Bom)) {
            bytes.remove_prefix(kUtf8Bom.size());
        }
        // Well-formed UTF-8 is copied without iconv; text with invalid bytes goes on to Recode.
        if (ValidUtf8Sequence(bytes)) {
            return std::string(bytes);
        }
    }
    std::optional<std::string> text = detail::Recode(bytes, name.c_str(), "UTF-8");
    // When the charset gives no text, the same bytes are read as UTF-8; if that fails as well, the
    // result is empty.
    if (!text) {
        text = detail::Recode(bytes, "UTF-8", "UTF-8");
    }
    std::string result = text ? std::move(*text) : std::string();
    // The mark was cut above only for UTF-8 input, so one that comes out of another charset or of
    // the second attempt is removed here.
    if (std::string_view(result).starts_with(kUtf8Bom)) {
        result.erase(0, kUtf8Bom.size());
    }
    return result;
}

}  // namespace vazoz::rules
