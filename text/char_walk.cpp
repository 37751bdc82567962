#include "text/char_walk.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vazoz::detail {
namespace {

// For 8 bytes whose high bits form `mask` (bit i = byte i), entered on a boundary (state 0) or
// on a trail byte (state 1): the state after the 8 bytes.
constexpr std::array<std::array<std::uint8_t, 256>, 2> MakeBlockTable() {
    std::array<std::array<std::uint8_t, 256>, 2> table{};
    for (int state = 0; state < 2; ++state) {
        for (int mask = 0; mask < 256; ++mask) {
            int s = state;
            for (int bit = 0; bit < 8; ++bit) {
                s = (s == 1) ? 0 : ((mask >> bit) & 1);
            }
            table[state][mask] = static_cast<std::uint8_t>(s);
        }
    }
    return table;
}

constexpr auto kBlockTable = MakeBlockTable();

inline unsigned HighBits16(const char* p) {
#if defined(__SSE2__)
    __m128i v;
    std::memcpy(&v, p, sizeof v);
    return static_cast<unsigned>(_mm_movemask_epi8(v));
#else
    unsigned mask = 0;
    for (int i = 0; i < 16; ++i) {
        mask |= (static_cast<unsigned char>(p[i]) >> 7) << i;
    }
    return mask;
#endif
}

}  // namespace

bool CharWalker::IsBoundary(std::size_t pos) {
    if (pos < known_) {
        return false;  // inside a character the walk has already passed
    }
    std::size_t at = known_;
    int state = 0;  // 0: `at` is a boundary, 1: `at` is a trail byte
    const char* data = text_.data();
    while (pos - at >= 16) {
        unsigned mask = HighBits16(data + at);
        state = kBlockTable[state][mask & 0xFF];
        state = kBlockTable[state][mask >> 8];
        at += 16;
    }
    while (at < pos) {
        state = (state == 1) ? 0 : (IsLead(data[at]) ? 1 : 0);
        ++at;
    }
    if (state == 0) {
        known_ = pos;
        return true;
    }
    known_ = pos + 1;  // the byte at `pos` is a trail byte; the next one is a boundary
    return false;
}

}  // namespace vazoz::detail
