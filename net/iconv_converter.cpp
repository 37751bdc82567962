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
        return reinterpret_cast<iconv_t>(-1);
    }
    cache.push_back(Entry{to, from, std::move(handle)});
    return cache.back().handle.get();
}

bool Valid(iconv_t cd) {
    return cd != reinterpret_cast<iconv_t>(-1);
}

// What stands for an input unit that cannot be converted, and how many input bytes it covers.
template <typename Unit>
struct BadInput {
    std::basic_string_view<Unit> replacement;
    std::size_t skip;
};

// Runs iconv over the whole input. `onBadInput(at, left, incomplete)` is asked at each input
// position iconv cannot convert (invalid, missing in the target, or cut off at the end).
template <typename Unit, typename OnBadInput>
std::basic_string<Unit> Pump(iconv_t cd, std::string_view input, std::size_t initialUnits,
                             OnBadInput onBadInput) {
    std::basic_string<Unit> out(initialUnits + 16, Unit{});
    std::size_t used = 0;
    auto* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(out.data() + used);
        std::size_t outLeft = (out.size() - used) * sizeof(Unit);
        const std::size_t before = outLeft;
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        used += (before - outLeft) / sizeof(Unit);
        if (rc != static_cast<std::size_t>(-1)) {
            continue;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const BadInput<Unit> bad = onBadInput(in, inLeft, errno == EINVAL);
        if (out.size() - used < bad.replacement.size()) {
            out.resize(out.size() * 2 + bad.replacement.size());
        }
        std::copy(bad.replacement.begin(), bad.replacement.end(), out.begin() + used);
        used += bad.replacement.size();
        const std::size_t skip = std::min(bad.skip, inLeft);
        in += skip;
        inLeft -= skip;
    }
    out.resize(used);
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

// GBK to UTF-8 in one converter: UTF-8 has every character, so only bad GBK input stops iconv.
std::string GbkToUtf8Direct(iconv_t cd, std::string_view input) {
    return Pump<char>(cd, input, input.size() + input.size() / 2,
                      [](const char*, std::size_t left, bool incomplete) -> BadInput<char> {
                          return {kReplacementUtf8, incomplete ? left : 1};
                      });
}

}  // namespace

std::optional<std::u32string> Decode(std::string_view bytes, const char* charset) {
    iconv_t cd = CachedConverter(kUtf32, charset);
    if (!Valid(cd)) {
        return std::nullopt;
    }
    static constexpr char32_t kReplacement[] = {kReplacementChar};
    const std::size_t unit = BadUnitBytes(charset);
    return Pump<char32_t>(
        cd, bytes, bytes.size(),
        [unit](const char*, std::size_t left, bool incomplete) -> BadInput<char32_t> {
            // One bad unit at a time; a sequence cut off at the end is one replacement in all.
            return {std::u32string_view(kReplacement, 1), incomplete ? left : unit};
        });
}

std::optional<std::string> Encode(std::u32string_view chars, const char* charset) {
    iconv_t cd = CachedConverter(charset, kUtf32);
    if (!Valid(cd)) {
        return std::nullopt;
    }
    const std::string_view input(reinterpret_cast<const char*>(chars.data()),
                                 chars.size() * sizeof(char32_t));
    return Pump<char>(cd, input, chars.size() * 2,
                      [](const char*, std::size_t, bool) -> BadInput<char> {
                          return {"?", sizeof(char32_t)};
                      });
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
