// Character boundaries of GBK text, found in one forward walk.
//
// A byte >= 0x80 starts a double-byte character whatever follows it, so whether a position is a
// character boundary depends only on the high bits of the bytes before it. The walker keeps a
// position known to be a boundary and only ever moves forward, so a whole scan of a page costs
// one pass however many candidate positions are asked about.
#pragma once

#include <cstddef>
#include <string_view>

namespace vazoz::detail {

class CharWalker {
  public:
    // `origin` counts as a boundary: every scan starts at a character boundary of its own.
    CharWalker(std::string_view text, std::size_t origin) : text_(text), known_(origin) {}

    // Whether `pos` (>= every position asked before) begins a character.
    bool IsBoundary(std::size_t pos);

    // Takes `pos` as a boundary from now on (a scan that skips a matched text resumes there).
    void RestartAt(std::size_t pos) { known_ = pos; }

    // The boundary after the character that starts at boundary `pos`.
    std::size_t NextChar(std::size_t pos) const {
        return pos + (static_cast<unsigned char>(text_[pos]) >= 0x80 ? 2 : 1);
    }

  private:
    std::string_view text_;
    std::size_t known_;  // a boundary at or before every future query
};

inline bool IsLead(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace vazoz::detail
