#include "text/char_units.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vazoz::detail {
namespace {

#if defined(__SSE2__)
// Maps 16-byte windows, each from a character boundary: the ASCII bytes at its start widened at
// once, or the double-byte characters at its start swapped into units at once. Pages alternate
// between runs of markup and runs of Chinese text, so a window usually maps one run or the rest
// of one. A window writes up to 16 units and offsets but keeps only those of its run; as no
// window starts past text.size() - 16 units, buffers of text.size() + 1 entries always suffice.
// Returns the bytes mapped; `units` and `offsets` move past what was kept.
std::size_t MapWindows(const unsigned char* bytes, std::size_t n, char32_t*& units,
                       std::uint32_t*& offsets) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i doubleByte = _mm_set1_epi32(0x10000);
    const __m128i singleSteps = _mm_setr_epi32(0, 1, 2, 3);
    const __m128i doubleSteps = _mm_setr_epi32(0, 2, 4, 6);
    std::size_t i = 0;
    while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
        const __m128i at = _mm_set1_epi32(static_cast<int>(i));
        auto* unitsOut = reinterpret_cast<__m128i*>(units);
        auto* offsetsOut = reinterpret_cast<__m128i*>(offsets);
        if ((high & 1) == 0) {
            const unsigned ascii = static_cast<unsigned>(__builtin_ctz(high | 0x10000));
            const __m128i low8 = _mm_unpacklo_epi8(v, zero);
            const __m128i high8 = _mm_unpackhi_epi8(v, zero);
            _mm_storeu_si128(unitsOut, _mm_unpacklo_epi16(low8, zero));
            _mm_storeu_si128(unitsOut + 1, _mm_unpackhi_epi16(low8, zero));
            _mm_storeu_si128(unitsOut + 2, _mm_unpacklo_epi16(high8, zero));
            _mm_storeu_si128(unitsOut + 3, _mm_unpackhi_epi16(high8, zero));
            const __m128i first = _mm_add_epi32(at, singleSteps);
            _mm_storeu_si128(offsetsOut, first);
            _mm_storeu_si128(offsetsOut + 1, _mm_add_epi32(first, _mm_set1_epi32(4)));
            _mm_storeu_si128(offsetsOut + 2, _mm_add_epi32(first, _mm_set1_epi32(8)));
            _mm_storeu_si128(offsetsOut + 3, _mm_add_epi32(first, _mm_set1_epi32(12)));
            units += ascii;
            offsets += ascii;
            i += ascii;
        } else {
            // Characters start at the even offsets while their lead bytes are >= 0x80; the
            // trail bytes may be anything.
            const unsigned pairs =
                static_cast<unsigned>(__builtin_ctz((~high & 0x5555u) | 0x10000u)) / 2;
            const __m128i swapped = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
            _mm_storeu_si128(unitsOut, _mm_or_si128(_mm_unpacklo_epi16(swapped, zero), doubleByte));
            _mm_storeu_si128(unitsOut + 1,
                             _mm_or_si128(_mm_unpackhi_epi16(swapped, zero), doubleByte));
            const __m128i first = _mm_add_epi32(at, doubleSteps);
            _mm_storeu_si128(offsetsOut, first);
            _mm_storeu_si128(offsetsOut + 1, _mm_add_epi32(first, _mm_set1_epi32(8)));
            units += pairs;
            offsets += pairs;
            i += 2 * pairs;
        }
    }
    return i;
}
#endif

}  // namespace

void MapCharUnits(std::string_view text, CharUnits& mapped) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    if (mapped.units.size() < n + 1) {
        mapped.units.resize(n + 1);
        mapped.byteOffsets.resize(n + 1);
    }
    char32_t* units = mapped.units.data();
    std::uint32_t* offsets = mapped.byteOffsets.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    i = MapWindows(bytes, n, units, offsets);
#endif
    while (i < n) {
        *offsets++ = static_cast<std::uint32_t>(i);
        const char32_t lead = bytes[i];
        if (lead >= 0x80 && i + 1 < n) {
            *units++ = 0x10000 | lead << 8 | bytes[i + 1];
            i += 2;
        } else {
            *units++ = lead;
            ++i;
        }
    }
    *offsets = static_cast<std::uint32_t>(n);
    mapped.size = static_cast<std::size_t>(units - mapped.units.data());
}

void AppendCharUnits(std::string_view text, std::u32string& units) {
    CharUnits mapped;
    MapCharUnits(text, mapped);
    units.append(mapped.units.data(), mapped.size);
}

}  // namespace vazoz::detail
