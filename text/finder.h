// Repeated search for one text inside another under the character and case rules.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/char_walk.h"

namespace vazoz::detail {

inline constexpr std::size_t kNotFound = std::string_view::npos;

// ASCII-only folding: every other byte, and both bytes of a double-byte character, stay as
// they are.
inline char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Whether `sought` matches `text` at the character boundary `pos` (enough bytes remain).
bool MatchesAt(std::string_view text, std::size_t pos, std::string_view sought, bool ignoreCase);

// Finds successive occurrences of a non-empty `sought` in `text`, from a start offset that is
// taken as a character boundary. Queries must not go backwards.
class Finder {
  public:
    Finder(std::string_view text, std::string_view sought, bool ignoreCase, std::size_t origin);

    // The first occurrence at a boundary at or after `from`, or kNotFound.
    std::size_t Next(std::size_t from);

    // Resumes the scan after a match that is skipped whole: its end counts as a boundary.
    std::size_t SkipMatch(std::size_t pos) {
        walker_.RestartAt(pos + sought_.size());
        return pos + sought_.size();
    }

    // The boundary after the character that starts at boundary `pos`.
    std::size_t NextChar(std::size_t pos) const { return walker_.NextChar(pos); }

  private:
    std::size_t Candidate(std::size_t from);
    // Next occurrence of `c` in [begin, end), remembered so that a byte that is absent or rare
    // is never searched for over the same stretch twice.
    std::size_t NextByte(char c, std::size_t begin, std::size_t end, std::size_t& cache);

    std::string_view text_;
    std::string_view sought_;
    bool ignoreCase_;
    CharWalker walker_;
    std::size_t anchor_ = 0;  // offset in sought of the byte searched for (ignoring case)
    char anchorLower_ = 0;
    char anchorUpper_ = 0;
    std::size_t lowerCache_ = 0;  // next position of anchorLower_ at or after the last begin
    std::size_t upperCache_ = 0;
    bool cachesValid_ = false;
};

}  // namespace vazoz::detail
