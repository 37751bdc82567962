#include "text/char_walk.h"

#include <cstdint>
#include <cstring>

namespace vazoz::detail {
namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

bool AllHigh8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & kHighBits) == kHighBits;
}

}  // namespace

bool CharWalker::IsBoundary(std::size_t pos) {
    if (pos < known_) {
        return false;  // inside a character the walk has already passed
    }
    // The byte after one below 0x80 always begins a character: that byte is a character of its
    // own or the trail of one. So only the run of bytes >= 0x80 right before `pos` (and after the
    // last known boundary) matters; from its start they pair up as lead and trail. Looking back
    // over that run alone keeps a query cheap however far it is from the one before, and the
    // bytes looked at lie between the last boundary and `pos`, so a scan looks at each byte at
    // most once.
    const char* data = text_.data();
    std::size_t run = pos;
    while (run - known_ >= 8 && AllHigh8(data + run - 8)) {
        run -= 8;
    }
    while (run > known_ && IsLead(data[run - 1])) {
        --run;
    }
    if ((pos - run) % 2 == 0) {
        known_ = pos;
        return true;
    }
    known_ = pos + 1;  // the byte at `pos` is a trail byte; the next one is a boundary
    return false;
}

}  // namespace vazoz::detail
