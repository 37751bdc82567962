// Find, FindLast, Replace and Split against a plain character-by-character walk, on texts made
// of a few bytes so that near misses are everywhere: bytes that only match across a trail byte,
// letters in both cases, trail bytes that are ASCII letters. The texts run past the windows
// and the switches of the fast searches.
#include <gtest/gtest.h>

#include <cctype>
#include <random>

#include "text/text.h"

namespace vazoz {
namespace {

bool MatchesHere(const Text& t, std::size_t pos, const Text& sought, bool ignoreCase) {
    if (t.size() - pos < sought.size()) {
        return false;
    }
    // The text is compared character by character: only a single-byte letter folds.
    for (std::size_t i = 0; i < sought.size(); ++i) {
        const char c = t[pos + i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            if (c != sought[i] || (i + 1 < sought.size() && t[pos + i + 1] != sought[i + 1])) {
                return false;
            }
            ++i;
        } else if (c != sought[i] && !(ignoreCase && std::tolower(c) == std::tolower(sought[i]) &&
                                       std::isalpha(static_cast<unsigned char>(c)))) {
            return false;
        }
    }
    return true;
}

std::size_t CharLength(const Text& t, std::size_t pos) {
    return static_cast<unsigned char>(t[pos]) >= 0x80 ? 2 : 1;
}

int ReferenceFind(const Text& t, const Text& sought, int start, bool ignoreCase) {
    std::size_t pos = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
    if (pos >= t.size()) {
        return -1;
    }
    for (; pos < t.size(); pos += CharLength(t, pos)) {
        if (MatchesHere(t, pos, sought, ignoreCase)) {
            return static_cast<int>(pos) + 1;
        }
    }
    return -1;
}

int ReferenceFindLast(const Text& t, const Text& sought) {
    int last = -1;
    for (std::size_t pos = 0; pos < t.size(); pos += CharLength(t, pos)) {
        if (MatchesHere(t, pos, sought, false)) {
            last = static_cast<int>(pos) + 1;
        }
    }
    return last;
}

Text ReferenceReplace(const Text& t, const Text& sought, const Text& replacement, bool ignoreCase) {
    Text out;
    std::size_t pos = 0;
    while (pos < t.size()) {
        if (MatchesHere(t, pos, sought, ignoreCase)) {
            out += replacement;
            pos += sought.size();
        } else {
            out += t.substr(pos, CharLength(t, pos));
            pos += CharLength(t, pos);
        }
    }
    return out;
}

TextArray ReferenceSplit(const Text& t, const Text& separator) {
    TextArray parts;
    std::size_t begin = 0;
    std::size_t pos = 0;
    while (pos < t.size()) {
        if (MatchesHere(t, pos, separator, false)) {
            parts.push_back(t.substr(begin, pos - begin));
            pos += separator.size();
            begin = pos;
        } else {
            pos += CharLength(t, pos);
        }
    }
    if (begin < t.size()) {
        parts.push_back(t.substr(begin));
    }
    return parts;
}

TEST(SearchReference, AgreesOnTextsFullOfNearMisses) {
    std::mt19937 random(11);
    const char bytes[] = {'a', 'A', '<', 'b', '\xB0', '\xA1', '\x81', '\xA1'};
    auto randomText = [&](std::size_t length) {
        Text t;
        for (std::size_t i = 0; i < length; ++i) {
            t += bytes[random() % std::size(bytes)];
        }
        return t;
    };
    for (int round = 0; round < 300; ++round) {
        const std::size_t length = round % 50 == 0 ? 40'000 : random() % 200;
        const Text t = randomText(length);
        const Text sought = randomText(1 + random() % 4);
        const int start = static_cast<int>(random() % (length + 2));
        SCOPED_TRACE(testing::Message() << "round " << round << ": sought '" << sought << "' in "
                                        << length << " bytes from " << start);
        for (bool ignoreCase : {false, true}) {
            ASSERT_EQ(Find(t, sought, start, ignoreCase),
                      ReferenceFind(t, sought, start, ignoreCase));
            ASSERT_EQ(Replace(t, sought, "#", 1, kAll, !ignoreCase),
                      ReferenceReplace(t, sought, "#", ignoreCase));
        }
        ASSERT_EQ(FindLast(t, sought), ReferenceFindLast(t, sought));
        ASSERT_EQ(Split(t, sought), ReferenceSplit(t, sought));
    }
}

TEST(SearchReference, MatchesAcrossTheFoldingWindowsAreFound) {
    // Ignoring case, the text is folded in windows of 16 KiB; a match may straddle any edge.
    for (std::size_t at = 16 * 1024 - 6; at < 16 * 1024 + 2; ++at) {
        for (std::size_t run = 1; run <= 3; ++run) {
            const Text t = Text(at, 'x') + "Ab<C" + Text(run * 16 * 1024, 'y') + "aB<c";
            SCOPED_TRACE(testing::Message() << at << " " << run);
            EXPECT_EQ(Find(t, "ab<c", 1, true), static_cast<int>(at) + 1);
            EXPECT_EQ(Find(t, "ab<c", static_cast<int>(at) + 2, true),
                      static_cast<int>(at + 4 + run * 16 * 1024) + 1);
        }
    }
}

}  // namespace
}  // namespace vazoz
