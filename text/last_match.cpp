#include "text/last_match.h"

#include <cstring>
#include <vector>

#include "text/char_walk.h"

namespace vazoz::detail {
namespace {

// Whether a position begins a character, asked for positions that only ever go down.
//
// The byte after one below 0x80 always begins a character (it follows a character of its own
// or a trail byte), so a position is a boundary exactly when the run of bytes >= 0x80 right
// before it has even length. Runs are measured once and remembered, so a whole backward scan
// looks at each byte at most twice.
class BackwardBoundaries {
  public:
    explicit BackwardBoundaries(std::string_view text) : text_(text) {}

    bool IsBoundary(std::size_t pos) {
        if (pos == 0 || !IsLead(text_[pos - 1])) {
            return true;
        }
        if (!(pos > runBegin_ && pos <= runEnd_)) {
            runEnd_ = pos;
            runBegin_ = pos - 1;
            while (runBegin_ > 0 && IsLead(text_[runBegin_ - 1])) {
                --runBegin_;
            }
        }
        return (pos - runBegin_) % 2 == 0;
    }

  private:
    std::string_view text_;
    // The run of bytes >= 0x80 measured last: [runBegin_, runEnd_) ends right before a
    // position asked about.
    std::size_t runBegin_ = 0;
    std::size_t runEnd_ = 0;
};

}  // namespace

std::size_t LastMatch(std::string_view text, std::string_view sought) {
    const std::size_t m = sought.size();
    if (m == 0 || m > text.size()) {
        return std::string_view::npos;
    }
    // Knuth-Morris-Pratt over both texts read backwards: `matched` bytes of the end of `sought`
    // agree with the text after the current byte, and a rejected match falls back to the longest
    // border instead of starting again, so no byte is compared more than a constant number of
    // times.
    auto back = [&](std::size_t k) { return sought[m - 1 - k]; };
    std::vector<std::size_t> border(m, 0);
    for (std::size_t k = 1, b = 0; k < m; ++k) {
        while (b > 0 && back(k) != back(b)) {
            b = border[b - 1];
        }
        if (back(k) == back(b)) {
            ++b;
        }
        border[k] = b;
    }
    BackwardBoundaries boundaries(text);
    std::size_t matched = 0;
    std::size_t i = text.size();
    while (i > 0) {
        if (matched == 0) {
            // Nothing in hand: jump to the previous copy of the last byte of `sought`.
            const void* hit = memrchr(text.data(), sought[m - 1], i);
            if (hit == nullptr) {
                break;
            }
            i = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) + 1;
        }
        const char c = text[--i];
        while (matched > 0 && c != back(matched)) {
            matched = border[matched - 1];
        }
        if (c == back(matched)) {
            ++matched;
        }
        if (matched == m) {
            if (boundaries.IsBoundary(i)) {
                return i;
            }
            matched = border[m - 1];
        }
    }
    return std::string_view::npos;
}

}  // namespace vazoz::detail
