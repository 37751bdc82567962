#include "net/iconv_converter.h"

#include "net/gbk_table.h"

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace vazoz::detail {
namespace {

constexpr char32_t kReplacementChar = 0xFFFD;
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr const char* kUtf32 = "UTF-32LE";

// Opening a converter costs more than converting a page, so each thread keeps the ones it used.
iconv_t CachedConverter(const char* to, const char* from) {
    struct Entry {
        std::string to, from;
        IconvHandle handle;
    };
    thread_local std::vector<Entry> cache;
    for (Entry& entry : cache) {
        if (entry.to == to && entry.from == from) {
            iconv(entry.handle.get(), nullptr, nullptr, nullptr, nullptr);  // reset any state
            return entry.handle.get();
        }
    }
    IconvHandle handle(to, from);
    if (!handle.valid()) {
        return IconvClose::None();
    }
    cache.push_back(Entry{to, from, std::move(handle)});
    return cache.back().handle.get();
}

bool Valid(iconv_t cd) {
    return cd != IconvClose::None();
}

// What stands for an input unit that cannot be converted, and how many input bytes it covers.
template <typename Unit>
struct BadInput {
    std::basic_string_view<Unit> replacement;
    std::size_t skip;
};

// After a bad unit iconv is fed this many bytes at a time, doubling after each clean piece. When
// the bad unit is found in a later step of a conversion that goes through glibc's internal
// form, iconv converts its whole input again up to that unit; small pieces keep that cost per
// bad unit small, so a page full of them still converts at the speed of a clean one.
constexpr std::size_t kPieceAfterBadInput = 64;

// Runs iconv over the whole input. `onBadInput(at, left, incomplete)` is asked at each input
// position iconv cannot convert (invalid, missing in the target, or cut off at the end).
template <typename Unit, typename OnBadInput>
void Pump(iconv_t cd, std::string_view input, std::basic_string<Unit>& out, OnBadInput onBadInput) {
    std::size_t used = out.size();
    out.resize(used + input.size() + 16);
    auto* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t piece = inLeft;
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(out.data() + used);
        std::size_t outLeft = (out.size() - used) * sizeof(Unit);
        const std::size_t before = outLeft;
        const std::size_t take = std::min(piece, inLeft);
        std::size_t takeLeft = take;
        const std::size_t rc = iconv(cd, &in, &takeLeft, &outPtr, &outLeft);
        const int error = errno;
        used += (before - outLeft) / sizeof(Unit);
        const bool cutByPiece = take < inLeft;
        inLeft -= take - takeLeft;
        if (rc != static_cast<std::size_t>(-1)) {
            piece = std::max(piece, piece * 2);
            continue;
        }
        if (error == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        if (error == EINVAL && cutByPiece) {
            piece *= 2;  // a character runs past the piece: take more of the input
            continue;
        }
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const BadInput<Unit> bad = onBadInput(in, inLeft, error == EINVAL);
        if (out.size() - used < bad.replacement.size()) {
            out.resize(out.size() * 2 + bad.replacement.size());
        }
        std::copy(bad.replacement.begin(), bad.replacement.end(), out.begin() + used);
        used += bad.replacement.size();
        const std::size_t skip = std::min(bad.skip, inLeft);
        in += skip;
        inLeft -= skip;
        piece = kPieceAfterBadInput;
    }
    out.resize(used);
}

template <typename Unit, typename OnBadInput>
std::basic_string<Unit> Pump(iconv_t cd, std::string_view input, OnBadInput onBadInput) {
    std::basic_string<Unit> out;
    Pump<Unit>(cd, input, out, onBadInput);
    return out;
}

bool SameCharset(const char* a, const char* b) {
    return strcasecmp(a, b) == 0;
}

bool IsUtf8(const char* charset) {
    return SameCharset(charset, "UTF-8") || SameCharset(charset, "UTF8");
}

bool IsGbk(const char* charset) {
    return SameCharset(charset, "GBK");
}

// The bytes one bad unit of `charset` takes: UTF-16 and UTF-32 move in whole units.
std::size_t BadUnitBytes(const char* charset) {
    if (strncasecmp(charset, "UTF-16", 6) == 0 || strncasecmp(charset, "UCS-2", 5) == 0) {
        return 2;
    }
    if (strncasecmp(charset, "UTF-32", 6) == 0 || strncasecmp(charset, "UCS-4", 5) == 0) {
        return 4;
    }
    return 1;
}

bool IsUtf16Le(const char* charset) {
    return SameCharset(charset, "UTF-16LE");
}

bool IsTagCharacter(char32_t c) {
    return c >= 0xE0000 && c <= 0xE007F;
}

// UTF-16LE by hand: a surrogate without its partner is one U+FFFD, and iconv's error path would
// cost far more per unit than this loop; an odd last byte is a cut-off unit.
std::u32string DecodeUtf16Le(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size() / 2 + 1);
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t u = unitAt(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char32_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out.push_back(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        out.push_back(u >= 0xD800 && u <= 0xDFFF ? kReplacementChar : u);
    }
    if (bytes.size() % 2 != 0) {
        out.push_back(kReplacementChar);
    }
    return out;
}

// GBK to UTF-8 in one converter: UTF-8 has every character, so only bad GBK input stops iconv,
// and a GB18030 four-byte code (a character GBK lacks, kept whole) is read where it stops.
std::string GbkToUtf8Direct(iconv_t cd, std::string_view input) {
    std::string character;
    return Pump<char>(
        cd, input,
        [&character](const char* at, std::size_t left, bool incomplete) -> BadInput<char> {
            character = FourByteCodeToUtf8(std::string_view(at, left));
            if (!character.empty()) {
                return {character, 4};
            }
            return {kReplacementUtf8, incomplete ? left : 1};
        });
}

}  // namespace

std::optional<std::u32string> Decode(std::string_view bytes, const char* charset) {
    if (IsUtf16Le(charset)) {
        return DecodeUtf16Le(bytes);
    }
    iconv_t cd = CachedConverter(kUtf32, charset);
    if (!Valid(cd)) {
        return std::nullopt;
    }
    static constexpr char32_t kReplacement[] = {kReplacementChar};
    const std::size_t unit = BadUnitBytes(charset);
    const bool utf8 = IsUtf8(charset);
    return Pump<char32_t>(
        cd, bytes,
        [unit, utf8](const char* at, std::size_t left, bool incomplete) -> BadInput<char32_t> {
            // One bad unit at a time; a sequence cut off at the end is one replacement in all.
            // glibc calls any UTF-8 tail incomplete that starts with a lead byte, even one no
            // later byte could complete; the table's rule decides, so both paths agree.
            const bool cutOff =
                incomplete && (!utf8 || IsCutOffUtf8Sequence(std::string_view(at, left)));
            return {std::u32string_view(kReplacement, 1), cutOff ? left : unit};
        });
}

std::optional<std::string> Encode(std::u32string_view chars, const char* charset) {
    if (IsGbk(charset)) {
        return Utf32ToGbkByTable(chars);
    }
    iconv_t cd = CachedConverter(charset, kUtf32);
    if (!Valid(cd)) {
        return std::nullopt;
    }
    auto missing = [](const char*, std::size_t, bool) -> BadInput<char> {
        return {"?", sizeof(char32_t)};
    };
    auto bytesOf = [](std::u32string_view part) {
        return std::string_view(reinterpret_cast<const char*>(part.data()),
                                part.size() * sizeof(char32_t));
    };
    // glibc drops a tag character the target lacks without a word; each is converted on its
    // own, so that nothing written means it is missing and becomes "?" like any other.
    std::string out;
    std::size_t from = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (!IsTagCharacter(chars[i])) {
            continue;
        }
        Pump<char>(cd, bytesOf(chars.substr(from, i - from)), out, missing);
        const std::size_t before = out.size();
        Pump<char>(cd, bytesOf(chars.substr(i, 1)), out, missing);
        if (out.size() == before) {
            out.push_back('?');
        }
        from = i + 1;
    }
    Pump<char>(cd, bytesOf(chars.substr(from)), out, missing);
    return out;
}

std::optional<std::string> Recode(std::string_view bytes, const char* from, const char* to) {
    if (IsUtf8(from) && IsGbk(to)) {
        return Utf8ToGbkByTable(bytes);
    }
    if (IsGbk(from) && IsUtf8(to)) {
        iconv_t cd = CachedConverter(to, from);
        return Valid(cd) ? std::optional(GbkToUtf8Direct(cd, bytes)) : std::nullopt;
    }
    std::optional<std::u32string> chars = Decode(bytes, from);
    if (!chars) {
        return std::nullopt;
    }
    return Encode(*chars, to);
}

}  // namespace vazoz::detail
