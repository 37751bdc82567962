#include "net/encoding.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "net/gbk_table.h"
#include "net/iconv_converter.h"

namespace vazoz {
namespace {

using detail::Decode;
using detail::Encode;
using detail::Recode;

constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kGbkCharset = "GBK";
constexpr const char* kUtf16 = "UTF-16LE";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string CodePageCharset(int codePage) {
    switch (codePage) {
        case kCodePageAnsi:
        case kCodePageGbk:
            return kGbkCharset;
        case kCodePageUtf8:
            return kUtf8;
        default:
            return "CP" + std::to_string(codePage);
    }
}

// The UTF-16 text of `wide` up to its first zero unit.
std::string_view WideUnits(const Bytes& wide) {
    std::string_view raw(wide.raw);
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        if (raw[i] == 0 && raw[i + 1] == 0) {
            return raw.substr(0, i);
        }
    }
    return raw.substr(0, raw.size() & ~std::size_t{1});
}

bool IsGbkName(std::string_view name) {
    Text lower = ToLower(name);
    return lower == "gbk" || lower == "gb2312" || lower == "cp936" || lower == "x-gbk";
}

}  // namespace

Text Utf8ToGbk(std::string_view utf8) {
    return ToText(Recode(utf8, kUtf8, kGbkCharset).value_or(std::string()));
}

Text GbkToUtf8(std::string_view gbk) {
    return ToText(Recode(gbk, kGbkCharset, kUtf8).value_or(std::string()));
}

Text Utf8ToWholeText(std::string_view utf8) {
    return ToText(detail::Utf8ToGbkByTable(utf8, true));
}

Text GbkOnly(std::string_view text) {
    Text out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            continue;
        }
        // Only a four-byte code has a digit after its first byte; a GBK trail byte never is one.
        const bool digitNext = i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9';
        if (digitNext && detail::StartsFourByteCode(text.substr(i))) {
            out.append(text, copied, i - copied);
            out.push_back('?');
            copied = i + 4;
            i += 3;
        } else {
            ++i;  // the trail byte of a two-byte character
        }
    }
    if (copied == 0) {
        return Text(text);
    }
    out.append(text, copied, Text::npos);
    return out;
}

std::size_t CharacterBytes(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    if (static_cast<unsigned char>(text[0]) < 0x80) {
        return 1;
    }
    return detail::StartsFourByteCode(text) ? 4 : std::min<std::size_t>(2, text.size());
}

Bytes MultiByteToWide(std::string_view text, int codePage) {
    Bytes wide{
        Recode(ToText(text), CodePageCharset(codePage).c_str(), kUtf16).value_or(std::string())};
    wide.raw.append(2, '\0');
    return wide;
}

Text WideToMultiByte(const Bytes& wide, int codePage) {
    return ToText(
        Recode(WideUnits(wide), kUtf16, CodePageCharset(codePage).c_str()).value_or(std::string()));
}

Bytes ConvertCharset(const Bytes& data, std::string_view sourceCharset,
                     std::string_view targetCharset, int readPosition) {
    const std::string source(sourceCharset.empty() ? std::string_view(kUtf8) : sourceCharset);
    const std::string target(targetCharset.empty() ? std::string_view(kGbkCharset) : targetCharset);
    std::string_view input(data.raw);
    if (ToLower(source) == "utf-8" && input.starts_with(kUtf8Bom)) {
        input.remove_prefix(kUtf8Bom.size());  // a stream read as UTF-8 skips its byte-order mark
    }
    // The text passes through the ANSI code page on its way, so what GBK lacks is "?" already.
    std::optional<std::string> ansi = Recode(input, source.c_str(), kGbkCharset);
    if (!ansi) {
        return Bytes();
    }
    std::string result;
    if (IsGbkName(target)) {
        result = std::move(*ansi);
    } else {
        std::optional<std::string> converted = Recode(*ansi, kGbkCharset, target.c_str());
        if (!converted) {
            return Bytes();
        }
        result = std::move(*converted);
    }
    if (readPosition > 0) {
        result.erase(0, std::min(result.size(), static_cast<std::size_t>(readPosition)));
    }
    return Bytes{std::move(result)};
}

Text UrlEncode(std::string_view text, bool keepPlain, bool asUtf8) {
    const Text utf8 = asUtf8 ? GbkToUtf8(text) : Text();
    const std::string_view bytes = asUtf8 ? std::string_view(utf8) : text;
    static constexpr char kHex[] = "0123456789ABCDEF";
    Text out;
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        const bool plain = (c == '-' || c == '.' || (c >= '0' && c <= '9') ||
                            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
        if (keepPlain && plain) {
            out.push_back(c);
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        }
    }
    return out;
}

const Text& Gbk(std::string_view utf8Literal) {
    // Node-based map: references to stored values stay valid while others are added.
    static std::mutex mutex;
    static std::unordered_map<std::string, Text> cache;
    std::lock_guard lock(mutex);
    auto [it, inserted] = cache.try_emplace(std::string(utf8Literal));
    if (inserted) {
        it->second = Utf8ToGbk(utf8Literal);
    }
    return it->second;
}

}  // namespace vazoz
