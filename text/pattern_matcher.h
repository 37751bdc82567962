// A regular-expression engine over GBK text, where a double-byte character is one character.
//
// Pattern and subject are read as characters (a byte below 0x80 is one character, a byte of 0x80
// or above and the byte after it are one), so "." and "[\s\S]" take a whole double-byte
// character, a match never begins on a trail byte, and ignoring case folds only ASCII letters.
// Every position handed back is a byte position in the subject of the last run.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace vazoz {

struct PatternSettings {
    bool caseSensitive = false;
    bool multiline = true;      // "^" and "$" also match at line feeds
    bool global = true;         // every match, not only the first
    bool quoteMarkers = false;  // "#引号" in the pattern stands for a double quote
};

// What a run keeps of its subject for reading matches and groups afterwards: a copy, or only a
// reference to the caller's text, which must then stay alive and unchanged while it is read.
enum class SubjectUse { kCopy, kBorrow };

class PatternMatcher {
  public:
    PatternMatcher();
    ~PatternMatcher();
    PatternMatcher(PatternMatcher&&) noexcept;
    PatternMatcher& operator=(PatternMatcher&&) noexcept;
    PatternMatcher(const PatternMatcher&) = delete;
    PatternMatcher& operator=(const PatternMatcher&) = delete;

    // Compiles `pattern` and finds its matches in `subject`, replacing the last run's results.
    // True when the pattern compiled and the scan completed, also with zero matches; false
    // (and no matches) when the pattern is rejected or the engine gives up on the subject.
    bool Run(std::string_view pattern, std::string_view subject,
             const PatternSettings& settings = {}, SubjectUse use = SubjectUse::kCopy);
    // The same for a pattern given in parts. Each part is read as characters on its own, so a
    // lone lead byte at the end of one part never swallows the first byte of the next.
    bool Run(std::span<const std::string_view> patternParts, std::string_view subject,
             const PatternSettings& settings = {}, SubjectUse use = SubjectUse::kCopy);

    // The pattern of the last run (after quote markers were replaced), empty before any run.
    const Text& PatternText() const { return pattern_; }
    int MatchCount() const { return matchCount_; }
    // Capture groups per match; 0 when the last run found no match.
    int GroupCount() const;

    // Indices are 1-based; an index out of range, or a group that took no part in the match,
    // gives the empty text. The views stay valid until the next run.
    std::string_view MatchView(int match) const { return GroupView(match, 0); }
    std::string_view GroupView(int match, int group) const;
    Text MatchText(int match) const { return Text(MatchView(match)); }
    Text GroupText(int match, int group) const { return Text(GroupView(match, group)); }

  private:
    struct Compiled;

    void Clear();

    std::string_view Subject() const { return borrowed_ ? borrowedSubject_ : subject_; }

    std::unique_ptr<Compiled> compiled_;
    Text pattern_;
    Text subject_;                      // the copy
    std::string_view borrowedSubject_;  // the caller's text
    bool borrowed_ = false;
    int groups_ = 0;  // capture groups of the compiled pattern
    int matchCount_ = 0;
    // Byte offsets of match i, group g (g = 0 is the whole match) at
    // [(i * (groups_ + 1) + g) * 2] and the next index: start and end.
    std::vector<std::size_t> spans_;
};

}  // namespace vazoz
