#include "text/finder.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vazoz::detail {
namespace {

// Ignoring case, the text is folded this many bytes at a time, or four times the length of a
// longer sought, so that the windows' overlap stays a small part of each; plus the length of the
// sought, so that a match across the end of one window lies whole in the next.
constexpr std::size_t kWindow = 16 * 1024;
constexpr std::size_t kWindowsPerSought = 4;

// ASCII letters to lower case, every other byte as it is, trail bytes included: a superset of
// the matches under the case rule, checked afterwards.
void FoldBytes(const char* from, std::size_t n, char* to) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i beforeA = _mm_set1_epi8('A' - 1);
    const __m128i afterZ = _mm_set1_epi8('Z' + 1);
    const __m128i caseBit = _mm_set1_epi8(0x20);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        // Signed compares: bytes >= 0x80 are negative and never in 'A'..'Z'.
        const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(v, beforeA), _mm_cmplt_epi8(v, afterZ));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_or_si128(v, _mm_and_si128(upper, caseBit)));
    }
#endif
    for (; i < n; ++i) {
        to[i] = FoldAscii(from[i]);
    }
}

bool HasAsciiLetter(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const char lower = FoldAscii(c);
        return lower >= 'a' && lower <= 'z';
    });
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

std::size_t Finder::ByteSearch::Next(std::string_view hay, std::string_view needle,
                                     std::size_t from) {
    const std::size_t m = needle.size();
    if (from > hay.size() || hay.size() - from < m) {
        return kNotFound;
    }
    const char* base = hay.data();
    const std::size_t lastStart = hay.size() - m;
    while (!useMemmem_) {
        const void* hit = std::memchr(base + from, needle[0], lastStart - from + 1);
        if (hit == nullptr) {
            return kNotFound;
        }
        const std::size_t pos = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
        if (std::memcmp(base + pos + 1, needle.data() + 1, m - 1) == 0) {
            return pos;
        }
        // More than one false hit per 64 bytes, after a few: the first byte is common here.
        skipped_ += pos + 1 - from;
        useMemmem_ = ++falseHits_ > 16 && falseHits_ * 64 > skipped_;
        from = pos + 1;
    }
    const void* hit = memmem(base + from, hay.size() - from, needle.data(), m);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - base) : kNotFound;
}

Finder::Finder(std::string_view text, std::string_view sought, bool ignoreCase, std::size_t origin)
    : text_(text),
      sought_(sought),
      // Without letters in the sought, ignoring case changes nothing.
      ignoreCase_(ignoreCase && HasAsciiLetter(sought)),
      walker_(text, origin) {
    if (ignoreCase_) {
        foldedSought_.resize(sought_.size());
        FoldBytes(sought_.data(), sought_.size(), foldedSought_.data());
    }
}

void Finder::FoldWindow(std::size_t from) {
    windowBegin_ = from;
    const std::size_t span = std::max(kWindow, kWindowsPerSought * sought_.size());
    windowEnd_ = std::min(text_.size(), from + span + sought_.size());
    folded_.resize(windowEnd_ - windowBegin_);
    FoldBytes(text_.data() + windowBegin_, folded_.size(), folded_.data());
}

std::size_t Finder::Candidate(std::size_t from) {
    const std::size_t m = sought_.size();
    if (from > text_.size() || text_.size() - from < m) {
        return kNotFound;
    }
    if (!ignoreCase_) {
        return search_.Next(text_, sought_, from);
    }
    for (;;) {
        if (from < windowBegin_ || from + m > windowEnd_) {
            FoldWindow(from);
        }
        const std::size_t hit = search_.Next(folded_, foldedSought_, from - windowBegin_);
        if (hit != kNotFound) {
            return windowBegin_ + hit;
        }
        if (windowEnd_ == text_.size()) {
            return kNotFound;
        }
        from = windowEnd_ - m + 1;  // the next window overlaps this one by m - 1 bytes
    }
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
