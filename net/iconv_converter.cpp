#include "net/iconv_converter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vazoz::detail {
namespace {

constexpr char32_t kReplacementChar = 0xFFFD;
constexpr const char* kUtf32 = "UTF-32LE";

// Runs iconv over the whole input; `onBadInput` decides what stands for an input unit that
// cannot be converted and how many input bytes it covers.
template <typename Output, typename OnBadInput>
void Pump(iconv_t cd, const char* in, std::size_t inLeft, std::size_t initialUnits, Output& out,
          OnBadInput onBadInput) {
    using Unit = typename Output::value_type;
    std::size_t used = 0;
    out.resize(initialUnits + 16);
    auto* inPtr = const_cast<char*>(in);
    while (true) {
        char* outPtr = reinterpret_cast<char*>(out.data()) + used * sizeof(Unit);
        std::size_t outLeft = (out.size() - used) * sizeof(Unit);
        const std::size_t before = outLeft;
        std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        used += (before - outLeft) / sizeof(Unit);
        if (rc != static_cast<std::size_t>(-1)) {
            if (inLeft == 0) {
                break;
            }
            continue;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ (invalid or unmappable) or EINVAL (incomplete at the end): replace and go on.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (out.size() - used < 1) {
            out.resize(out.size() * 2);
        }
        std::size_t skip = onBadInput(errno == EINVAL, out[used]);
        ++used;
        skip = std::min(skip, inLeft);
        inPtr += skip;
        inLeft -= skip;
        if (inLeft == 0) {
            break;
        }
    }
    out.resize(used);
}

}  // namespace

std::optional<std::u32string> Decode(std::string_view bytes, const char* charset) {
    IconvHandle cd(kUtf32, charset);
    if (!cd.valid()) {
        return std::nullopt;
    }
    std::u32string out;
    if (bytes.empty()) {
        return out;
    }
    Pump(cd.get(), bytes.data(), bytes.size(), bytes.size(), out,
         [](bool incomplete, char32_t& slot) {
             slot = kReplacementChar;
             // One bad byte at a time; a sequence cut off at the end is one replacement in all.
             return incomplete ? std::size_t(-1) : std::size_t(1);
         });
    return out;
}

std::optional<std::string> Encode(std::u32string_view chars, const char* charset) {
    IconvHandle cd(charset, kUtf32);
    if (!cd.valid()) {
        return std::nullopt;
    }
    std::string out;
    if (chars.empty()) {
        return out;
    }
    Pump(cd.get(), reinterpret_cast<const char*>(chars.data()), chars.size() * sizeof(char32_t),
         chars.size() * 2, out, [](bool, char& slot) {
             slot = '?';
             return sizeof(char32_t);
         });
    return out;
}

std::optional<std::string> Recode(std::string_view bytes, const char* from, const char* to) {
    std::optional<std::u32string> chars = Decode(bytes, from);
    if (!chars) {
        return std::nullopt;
    }
    return Encode(*chars, to);
}

}  // namespace vazoz::detail
