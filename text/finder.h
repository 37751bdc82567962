// Repeated search for one text inside another under the character and case rules.
#pragma once

#include <cstddef>
#include <string>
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
    // The next position at or after `from` where the bytes match, before the character rule.
    std::size_t Candidate(std::size_t from);
    // Ignoring case: folds the window of the text that starts at `from` into `folded_`.
    void FoldWindow(std::size_t from);

    // First occurrence of a needle in a haystack: memchr to the needle's first byte and compare,
    // which is fastest while that byte is rare; once false hits come often, memmem, whose cost
    // does not depend on the bytes.
    class ByteSearch {
      public:
        std::size_t Next(std::string_view hay, std::string_view needle, std::size_t from);

      private:
        std::size_t falseHits_ = 0;
        std::size_t skipped_ = 0;  // bytes passed over by memchr so far
        bool useMemmem_ = false;
    };

    std::string_view text_;
    std::string_view sought_;
    bool ignoreCase_;
    CharWalker walker_;
    ByteSearch search_;
    // Ignoring case, the bytes are searched in a copy of the text with every ASCII letter in
    // lower case, folded a window at a time as the scan moves on; a hit there is checked against
    // the text itself by the case rule, which keeps trail bytes as they are.
    std::string foldedSought_;
    std::string folded_;
    std::size_t windowBegin_ = 0;
    std::size_t windowEnd_ = 0;  // windowBegin_ == windowEnd_: nothing folded yet
};

}  // namespace vazoz::detail
