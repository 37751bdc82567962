#include "text/finder.h"

#include <algorithm>
#include <cstring>

namespace vazoz::detail {
namespace {

bool IsAsciiLetter(char c) {
    return FoldAscii(c) >= 'a' && FoldAscii(c) <= 'z';
}

}  // namespace

bool MatchesAt(std::string_view text, std::size_t pos, std::string_view sought, bool ignoreCase) {
    if (text.compare(pos, sought.size(), sought) == 0) {
        return true;
    }
    if (!ignoreCase) {
        return false;
    }
    // Walk the text by characters: a double-byte character must match exactly, a single byte
    // matches after folding.
    std::size_t i = 0;
    while (i < sought.size()) {
        char c = text[pos + i];
        if (IsLead(c)) {
            if (c != sought[i]) {
                return false;
            }
            if (i + 1 < sought.size() && text[pos + i + 1] != sought[i + 1]) {
                return false;
            }
            i += 2;
        } else {
            if (FoldAscii(c) != FoldAscii(sought[i])) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

Finder::Finder(std::string_view text, std::string_view sought, bool ignoreCase, std::size_t origin)
    : text_(text), sought_(sought), ignoreCase_(ignoreCase), walker_(text, origin) {
    if (ignoreCase_) {
        // Search for a byte that case cannot change when there is one; otherwise for both forms
        // of the first letter.
        anchor_ = 0;
        for (std::size_t i = 0; i < sought_.size(); ++i) {
            if (!IsAsciiLetter(sought_[i])) {
                anchor_ = i;
                break;
            }
        }
        anchorLower_ = FoldAscii(sought_[anchor_]);
        anchorUpper_ =
            IsAsciiLetter(anchorLower_) ? static_cast<char>(anchorLower_ - 32) : anchorLower_;
    }
}

std::size_t Finder::NextByte(char c, std::size_t begin, std::size_t end, std::size_t& cache) {
    if (!cachesValid_ || cache < begin) {
        const void* hit = std::memchr(text_.data() + begin, c, end - begin);
        cache = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data()) : end;
    }
    return cache;
}

std::size_t Finder::Candidate(std::size_t from) {
    const std::size_t m = sought_.size();
    if (from > text_.size() || text_.size() - from < m) {
        return kNotFound;
    }
    const char* base = text_.data();
    if (!ignoreCase_) {
        const void* hit = memmem(base + from, text_.size() - from, sought_.data(), m);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - base) : kNotFound;
    }
    // The anchor byte of a match lies in [from + anchor_, size - m + anchor_].
    const std::size_t begin = from + anchor_;
    const std::size_t end = text_.size() - m + anchor_ + 1;
    std::size_t hit = NextByte(anchorLower_, begin, end, lowerCache_);
    if (anchorUpper_ != anchorLower_) {
        hit = std::min(hit, NextByte(anchorUpper_, begin, end, upperCache_));
    }
    cachesValid_ = true;
    return hit < end ? hit - anchor_ : kNotFound;
}

std::size_t Finder::Next(std::size_t from) {
    for (;;) {
        std::size_t pos = Candidate(from);
        if (pos == kNotFound) {
            return kNotFound;
        }
        if (walker_.IsBoundary(pos) && MatchesAt(text_, pos, sought_, ignoreCase_)) {
            return pos;
        }
        from = pos + 1;
    }
}

}  // namespace vazoz::detail
