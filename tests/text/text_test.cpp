#include "text/text.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/text/gbk_samples.h"

namespace vazoz {
namespace {

using namespace vazoz::test;

TEST(Find, Cases) {
    const struct {
        Text t, sought;
        int start;
        bool ignoreCase;
        int want;
    } cases[] = {
        {"abcabc", "c", 1, false, 3},
        {"abcabc", "c", 4, false, 6},
        {"abcabc", "c", 7, false, -1},
        {"abcabc", "c", 0, false, 3},
        {"abcabc", "c", -5, false, 3},
        {"ab", "abc", 1, false, -1},
        // The empty text is found at 1 wherever the part searched is not empty.
        {"abc", "", 1, false, 1},
        {"abc", "", 3, false, 1},
        {"abc", "", 4, false, -1},
        {"", "", 1, false, -1},
        {"Hello", "HELLO", 1, true, 1},
        {"Hello", "HELLO", 1, false, -1},
        // Only ASCII letters fold: never a full-width letter, never a trail byte.
        {kFullWidthA, "A", 1, true, -1},
        {"A", kFullWidthA, 1, true, -1},
        {kFullWidthA, kFullWidthSmallA, 1, true, -1},
        {kTrailUpperA, kTrailLowerA, 1, true, -1},
        {"x" + kTrailUpperA + kTrailUpperA, kTrailUpperA, 1, true, 2},
        // A match never begins on a trail byte, even where trail + next lead spell the sought.
        {kAh + kAh, kLeftQuote, 1, false, -1},
        {kAh + kAh, kLeftQuote, 1, true, -1},
        {kAh + kLeftQuote, kLeftQuote, 1, false, 3},
        {kTrailUpperA, "A", 1, false, -1},
        {kTrailUpperA, "a", 1, true, -1},
        {"x" + kTrailLowerA + "A", "a", 1, true, 4},
        // The start position itself is where the walk begins.
        {kAh + "x", "\xA1", 2, false, 2},
        // A lead byte that ends the text is a character of its own.
        {"ab\xB0", "\xB0", 1, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.t << "' / '" << c.sought << "' from " << c.start
                                        << (c.ignoreCase ? " ignoring case" : ""));
        EXPECT_EQ(Find(c.t, c.sought, c.start, c.ignoreCase), c.want);
    }
}

TEST(FindLast, Cases) {
    const struct {
        Text t, sought;
        int want;
    } cases[] = {
        {"a:b:c", ":", 4},
        {"abc", "x", -1},
        {"", "x", -1},
        {"aaa", "aa", 2},  // overlapping matches count
        {"abA", "a", 1},   // case-sensitive
        {kAh + kAh, kLeftQuote, -1},
        {kLeftQuote + kAh + kAh, kLeftQuote, 1},
        {kTrailUpperA + "x", "A", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.t << "' / '" << c.sought << "'");
        EXPECT_EQ(FindLast(c.t, c.sought), c.want);
    }
}

TEST(Cutting, CountsBytes) {
    const struct {
        Text got, want;
    } cases[] = {
        {Left("abc", 5), "abc"},
        {Left("abc", 2), "ab"},
        {Left("abc", 0), ""},
        {Left("abc", -1), ""},
        {Right("abc", 0), ""},
        {Right("abc", 2), "bc"},
        {Right("abc", 9), "abc"},
        {Middle("abcdef", 3, 10), "cdef"},
        {Middle("abcdef", 2, 3), "bcd"},
        {Middle("abc", 0, 2), ""},
        {Middle("abc", 4, 1), ""},
        {Middle("abc", 2, 0), ""},
        // Cutting counts bytes and may split a double-byte character.
        {Left(kAh, 1), "\xB0"},
        {Right(kAh, 1), "\xA1"},
        {Middle(kAh + kAh, 2, 2), kLeftQuote},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
    }
}

TEST(Replace, Cases) {
    const struct {
        Text t, sought, replacement;
        int start, count;
        bool caseSensitive;
        Text want;
    } cases[] = {
        {"aXbxc", "x", "-", 1, kAll, false, "a-b-c"},
        {"aXbxc", "x", "-", 1, kAll, true, "aXb-c"},
        {"aXbxc", "x", "-", 1, 1, false, "a-bxc"},
        {"xaxbx", "x", "-", 2, kAll, true, "xa-b-"},
        {"xx", "x", "-", -3, kAll, true, "--"},
        {"xx", "x", "-", 1, 5, true, "--"},
        {"abc", "b", "", 1, kAll, true, "ac"},
        // Left unchanged: count 0, start beyond the text, empty sought, empty text.
        {"abc", "b", "-", 1, 0, true, "abc"},
        {"abc", "b", "-", 4, kAll, true, "abc"},
        {"abc", "", "-", 1, kAll, true, "abc"},
        {"", "b", "-", 1, kAll, true, ""},
        // Matches do not overlap and the replacement is never scanned again.
        {"aaa", "aa", "a", 1, kAll, true, "aa"},
        {"abab", "ab", "ab ab", 1, kAll, true, "ab abab ab"},
        // The character rule, and ASCII-only folding.
        {kAh + kAh, kLeftQuote, "!", 1, kAll, true, kAh + kAh},
        {kAh + kLeftQuote, kLeftQuote, "!", 1, kAll, true, kAh + "!"},
        {kTrailUpperA + "A", "a", "-", 1, kAll, false, kTrailUpperA + "-"},
        {kFullWidthA + "A", kFullWidthSmallA, "-", 1, kAll, false, kFullWidthA + "A"},
        {kNovel + "," + kNovel, kNovel, "x", 1, kAll, true, "x,x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.t << "' / '" << c.sought << "' from " << c.start
                                        << " count " << c.count);
        EXPECT_EQ(Replace(c.t, c.sought, c.replacement, c.start, c.count, c.caseSensitive), c.want);
    }
}

TEST(Split, Cases) {
    const struct {
        Text t, separator;
        TextArray want;
    } cases[] = {
        {"", ",", {}},
        {",a", ",", {"", "a"}},
        {"a,b,", ",", {"a", "b"}},
        {"a,,b,", ",", {"a", "", "b"}},
        {",", ",", {""}},
        {"abc", "", {"abc"}},
        {"abc", ",", {"abc"}},
        {"a<>b<>", "<>", {"a", "b"}},
        {"aXbx", "x", {"aXb"}},
        {kAh + kAh, kLeftQuote, {kAh + kAh}},
        {"a" + kAh + "b" + kAh, kAh, {"a", "b"}},
        {kTrailUpperA + "A", "A", {kTrailUpperA}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.t << "' at '" << c.separator << "'");
        EXPECT_EQ(Split(c.t, c.separator), c.want);
    }
}

TEST(Spaces, TrimAndRemove) {
    const struct {
        Text t, trimmed, removed;
    } cases[] = {
        {" a ", "a", "a"},
        {" a b ", "a b", "ab"},
        {kFullWidthSpace + "a" + kFullWidthSpace + " ", "a", "a"},
        {"a" + kFullWidthSpace + "b", "a" + kFullWidthSpace + "b", "ab"},
        {"   ", "", ""},
        {"", "", ""},
        // Tab, carriage return and line feed are no spaces, and trimming stops at them.
        {"\ta ", "\ta", "\ta"},
        {" a \r\n", "a \r\n", "a\r\n"},
        // Bytes that only look like spaces: the trail of a character, or trail + next lead.
        {"x" + kAh + "\xA1", "x" + kAh + "\xA1", "x" + kAh + "\xA1"},
        {kAh + kLeftQuote, kAh + kLeftQuote, kAh + kLeftQuote},
        {"\xB0 ", "\xB0 ", "\xB0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.t << "'");
        EXPECT_EQ(Trim(c.t), c.trimmed);
        EXPECT_EQ(RemoveSpaces(c.t), c.removed);
    }
}

TEST(ToLower, FoldsAsciiLettersOnly) {
    EXPECT_EQ(ToLower("AbC-Z@["), "abc-z@[");
    EXPECT_EQ(ToLower("A" + kAh + "B"), "a" + kAh + "b");
    EXPECT_EQ(ToLower(kTrailUpperA + kFullWidthA), kTrailUpperA + kFullWidthA);
}

TEST(ToInteger, Cases) {
    const struct {
        Text t;
        std::int32_t want;
    } cases[] = {
        {" 42abc", 42},
        {"abc", 0},
        {"", 0},
        {"-7", -7},
        {"+5", 5},
        {"\t\n12", 12},
        {"1 2", 1},
        {"\xA3\xB1\xA3\xB2", 12},                    // full-width 1 2
        {kFullWidthSpace + "\xA3\xAD\xA3\xB5", -5},  // full-width space, minus, 5
        {kAh + "3", 0},
        {"99999999999", INT32_MAX},  // saturates instead of wrapping
        {"-2147483648", INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.t << "'");
        EXPECT_EQ(ToInteger(c.t), c.want);
    }
}

TEST(NumberTexts, Cases) {
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(-15), "-15");
    EXPECT_EQ(IntToText(1234567890123), "1234567890123");
    EXPECT_EQ(HexText(255), "FF");
    EXPECT_EQ(HexText(0), "0");
    EXPECT_EQ(HexText(0xABC01), "ABC01");
    EXPECT_EQ(CharText(65), "A");
    EXPECT_EQ(CharText(0), "");
    EXPECT_EQ(CharText(0xB0), "\xB0");
    EXPECT_EQ(BlankText(3), "   ");
    EXPECT_EQ(BlankText(0), "");
    EXPECT_EQ(BlankText(-2), "");
}

TEST(BytesConversion, TextEndsAtFirstZeroByte) {
    using namespace std::string_literals;
    EXPECT_EQ(ToText(Bytes{"ab\0cd"s}), "ab");
    EXPECT_EQ(ToText(Bytes{"abc"}), "abc");
    EXPECT_EQ(ToText(Bytes{"\0x"s}), "");
    EXPECT_EQ(ToBytes(kNovel).raw, kNovel);
}

}  // namespace
}  // namespace vazoz
