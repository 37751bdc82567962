#include "text/pattern_matcher.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "tests/text/gbk_samples.h"

namespace vazoz {
namespace {

using namespace vazoz::test;

TEST(PatternMatcher, MatchesAndGroupsAreBytesOfTheSubject) {
    PatternMatcher m;
    ASSERT_TRUE(m.Run("(\\w)(\\d)?=(.)", "a1=" + kAh + " b=c"));
    ASSERT_EQ(m.MatchCount(), 2);
    EXPECT_EQ(m.GroupCount(), 3);
    EXPECT_EQ(m.MatchText(1), "a1=" + kAh);
    EXPECT_EQ(m.GroupText(1, 2), "1");
    EXPECT_EQ(m.GroupText(1, 3), kAh);
    EXPECT_EQ(m.MatchText(2), "b=c");
    EXPECT_EQ(m.GroupText(2, 2), "");  // took no part in the match
    // Out of range indices give the empty text.
    EXPECT_EQ(m.MatchText(0), "");
    EXPECT_EQ(m.MatchText(3), "");
    EXPECT_EQ(m.GroupText(1, 4), "");
    EXPECT_EQ(m.GroupText(1, -1), "");
    EXPECT_EQ(m.PatternText(), "(\\w)(\\d)?=(.)");
}

TEST(PatternMatcher, Settings) {
    const struct {
        const char* what;
        Text pattern, subject;
        PatternSettings settings;
        int want;
    } cases[] = {
        {"defaults: all matches, case ignored", "ab", "ab AB aB", {}, 3},
        {"case-sensitive", "ab", "ab AB aB", {.caseSensitive = true}, 1},
        {"first match only", "ab", "ab ab", {.global = false}, 1},
        {"multiline", "^b$", "a\nb\nc", {}, 1},
        {"not multiline", "^b$", "a\nb\nc", {.multiline = false}, 0},
        {"a CR is no line end", "^b$", "a\r\nb\r\nc", {}, 0},
        {"quote markers off", "=" + kQuote, "=\"", {}, 0},
        {"quote markers on", "=" + kQuote, "=\"", {.quoteMarkers = true}, 1},
        {"empty matches move on one character", "x*", kAh + "a", {}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PatternMatcher m;
        ASSERT_TRUE(m.Run(c.pattern, c.subject, c.settings));
        EXPECT_EQ(m.MatchCount(), c.want);
    }
}

TEST(PatternMatcher, ACharacterIsOneUnit) {
    const struct {
        const char* what;
        Text pattern, subject;
        int want;
    } cases[] = {
        {"trail + next lead are no character", kLeftQuote, kAh + kAh, 0},
        {"a real character is found", kLeftQuote, kAh + kLeftQuote, 1},
        {"an ASCII trail byte is no letter", "A", kTrailUpperA, 0},
        {"a trail byte 'A' does not fold to 'a'", kTrailLowerA, kTrailUpperA, 0},
        {"full-width letters do not fold", kFullWidthSmallA, kFullWidthA, 0},
        {"a lone last lead byte folds with nothing", "x\xC1", "x\xE1", 0},
        {"a lone last lead byte matches itself", "x\xE1", "x\xE1", 1},
        {"a lone lead byte pairs with what follows it", "x\xE1$", "x\xE1", 0},
        {"a quantifier repeats whole characters", "^" + kAh + "{2}$", kAh + kAh, 1},
        {"a class holds whole characters", "[" + kAh + kNovel + "]", kNovel + kAh, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PatternMatcher m;
        ASSERT_TRUE(m.Run(c.pattern, c.subject));
        EXPECT_EQ(m.MatchCount(), c.want);
    }
}

Text UnitEscape(int unit) {
    return "\\x{" + HexText(static_cast<std::uint32_t>(unit)) + "}";
}

TEST(PatternMatcher, IgnoringCaseFoldsAsciiLettersOnly) {
    // Each single-byte unit against a class of every other unit but its ASCII other case: a
    // match would mean the engine folded the two together. Units above 0x7F, which come from a
    // lead byte that ends the text, must fold with nothing.
    for (int unit = 1; unit < 0x100; ++unit) {
        SCOPED_TRACE(unit);
        const int lower = unit | 0x20;
        const bool letter = unit < 0x80 && lower >= 'a' && lower <= 'z';
        const int otherCase = letter ? (unit ^ 0x20) : unit;
        Text others = "[";
        for (int other = 1; other < 0x100; ++other) {
            if (other != unit && other != otherCase) {
                others += UnitEscape(other);
            }
        }
        others += "]";
        const Text subject(1, static_cast<char>(unit));
        PatternMatcher m;
        ASSERT_TRUE(m.Run(others, subject));
        EXPECT_EQ(m.MatchCount(), 0);
        ASSERT_TRUE(m.Run(UnitEscape(otherCase), subject));
        EXPECT_EQ(m.MatchCount(), 1);
    }
}

TEST(PatternMatcher, RejectedPatternGivesNoMatches) {
    PatternMatcher m;
    ASSERT_TRUE(m.Run("a", "aaa"));
    EXPECT_FALSE(m.Run("(a", "aaa"));
    EXPECT_EQ(m.MatchCount(), 0);
    EXPECT_EQ(m.GroupCount(), 0);
    EXPECT_EQ(m.MatchText(1), "");
    EXPECT_EQ(m.PatternText(), "");
    // (*UTF) would switch the engine to code points: refused.
    EXPECT_FALSE(m.Run("(*UTF)a", "a"));
}

TEST(PatternMatcher, PartsAreReadAsCharactersEachOnItsOwn) {
    // A lead byte ending one part must not pair with the "(" that starts the next.
    const std::array<std::string_view, 2> parts{"a\xB0", "(x?)"};
    PatternMatcher m;
    ASSERT_TRUE(m.Run(parts, "-a\xB0"));
    EXPECT_EQ(m.MatchCount(), 1);
    EXPECT_EQ(m.MatchText(1), "a\xB0");
    EXPECT_EQ(m.PatternText(), "a\xB0(x?)");
    EXPECT_FALSE(m.Run("a\xB0(x?)", "-a\xB0"));  // as one text the pair hides the "("
}

TEST(PatternMatcher, DeepBacktrackingOnLongSubjectsStillMatches) {
    // A repeated group needs stack for every repetition: beyond the JIT's default stack at
    // 100 000 characters, beyond its largest at 1 000 000.
    for (std::size_t pairs : {50'000u, 500'000u}) {
        SCOPED_TRACE(pairs);
        const Text subject = Repeat("ab", pairs) + "c";
        PatternMatcher m;
        ASSERT_TRUE(m.Run("(a|b)*c", subject));
        ASSERT_EQ(m.MatchCount(), 1);
        EXPECT_EQ(m.MatchView(1).size(), subject.size());
        EXPECT_EQ(m.GroupText(1, 1), "b");
    }
}

TEST(PatternMatcher, MovesWithItsResults) {
    PatternMatcher m;
    ASSERT_TRUE(m.Run("<(.)>", "<" + kAh + "><b>"));
    PatternMatcher moved(std::move(m));
    ASSERT_EQ(moved.MatchCount(), 2);
    EXPECT_EQ(moved.GroupText(1, 1), kAh);
    PatternMatcher assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.GroupText(2, 1), "b");
}

}  // namespace
}  // namespace vazoz
