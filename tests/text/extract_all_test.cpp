#include "text/extract_all.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <random>

#include "tests/text/gbk_samples.h"

namespace vazoz {
namespace {

using namespace vazoz::test;

TEST(EscapeMarker, Cases) {
    const struct {
        Text marker, want;
    } cases[] = {
        {"a?b*c+", "a\\?b\\*c\\+"},
        {"[x](y){z}", "\\[x\\]\\(y\\)\\{z\\}"},
        {"href=" + kQuote + "/b/" + kQuote, "href=\"/b/\""},
        {"</a>\r\n<li>", "</a>\\n<li>"},
        {"a\nb\rc", "a\nb\rc"},  // only the pair becomes the escape
        {".^$|\\", ".^$|\\"},    // pattern characters that keep their meaning
        // Trail bytes '[' and '{' belong to their characters and stay unescaped.
        {"\x81[\x81{", "\x81[\x81{"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.marker << "'");
        EXPECT_EQ(EscapeMarker(c.marker), c.want);
    }
}

TEST(ExtractAll, Cases) {
    const struct {
        const char* what;
        Text source, start, end;
        TextArray want;
    } cases[] = {
        {"brackets escaped", "x[a]y[b]z", "[", "]", {"a", "b"}},
        {"case ignored", "<p>one</p><P>two</P>", "<p>", "</p>", {"one", "two"}},
        // Case is ignored, so the "a" right after the first "A" already ends the piece.
        {"start = end", "AaBbA", "A", "A", {""}},
        {"start = end, other letters", "AxByA", "A", "A", {"xBy"}},
        {"| keeps its meaning", "<b>1;", "<a>|<b>", ";", {"1"}},
        {"markers absent", "nothing here", "<a>", "</a>", {}},
        {"empty source", "", "<a>", "</a>", {}},
        {"start again before end", "<a>1<a>2</a><a>3</a>", "<a>", "</a>", {"1<a>2", "3"}},
        {"empty pieces kept", "<a></a><a>x</a>", "<a>", "</a>", {"", "x"}},
        {"line breaks in a piece", "<a>1\r\n2</a>", "<a>", "</a>", {"1\r\n2"}},
        {"dot: any character", "xjpg1;", ".jpg", ";", {"1"}},
        {"dot: a whole character", kAh + "jpg1;", ".jpg", ";", {"1"}},
        {"dot: never a line feed", "\njpg1;", ".jpg", ";", {}},
        {"^ after a line feed", "x<li>1;\n<li>2;", "^<li>", ";", {"2"}},
        {"quote marker", "<a href=\"/b/1\">", "href=" + kQuote, kQuote, {"/b/1"}},
        // A CR LF in a marker stands for a line feed alone.
        {"CR LF ends: CR kept",
         "<li>a\r\n</li><li>b\r\n</li>",
         "<li>",
         "\r\n</li>",
         {"a\r", "b\r"}},
        {"CR LF starts: bare LF", "<ul>\r\nx;<ul>\ny;", "<ul>\r\n", ";", {"y"}},
        {"GBK pieces", "<b>" + kNovel + "</b><b>" + kAh + "</b>", "<b>", "</b>", {kNovel, kAh}},
        {"no start on a trail",
         kAh + kAh + "|" + kLeftQuote + "v" + kLeftQuote,
         kLeftQuote,
         kLeftQuote,
         {"v"}},
        {"trail 'A' never folds", kTrailUpperA + "[x]", "a[", "]", {}},
        {"full-width never folds", kFullWidthA + "[x]", kFullWidthSmallA + "[", "]", {}},
        // A lead byte that ends a marker must not swallow the "(" of the group after it.
        {"lone lead ends a marker", "xa\xB0", "a\xB0", "", {""}},
        {"rejected pattern", "a(b)c", "a\\", "c", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextArray pieces{"left over", "from before"};
        const int count = ExtractAll(c.source, c.start, c.end, pieces);
        EXPECT_EQ(pieces, c.want);
        EXPECT_EQ(count, static_cast<int>(c.want.size()));
    }
}

TEST(ExtractAll, PrefixAndSuffixWrapEveryPiece) {
    TextArray pieces;
    EXPECT_EQ(ExtractAll("[a][b]", "[", "]", pieces, "http://h/"), 2);
    EXPECT_EQ(pieces, (TextArray{"http://h/a", "http://h/b"}));
    EXPECT_EQ(ExtractAll("[a][]", "[", "]", pieces, "", kSplitSuffix), 2);
    EXPECT_EQ(pieces, (TextArray{"a" + kSplitSuffix, kSplitSuffix}));
    EXPECT_EQ(ExtractAll("[a]", "[", "]", pieces, "<", ">"), 1);
    EXPECT_EQ(pieces, (TextArray{"<a>"}));
}

// Markers without pattern characters are searched for as texts: the pieces are the pattern
// engine's, on texts of a few pieces where near misses are everywhere (letters in both cases,
// trail bytes that are letters or "<", a lone lead byte at the end, CR LF and the quote marker).
TEST(ExtractAll, LiteralMarkersGiveThePatternEnginesPieces) {
    const std::array<Text, 12> parts{"a",    "A",    "<",  ">",    "\xB0", "\xA1",
                                     "\x81", "\r\n", "\n", kQuote, "\"",   kTrailUpperA};
    std::mt19937 random(23);
    auto draw = [&](std::size_t most) {
        Text text;
        for (std::size_t n = random() % (most + 1); n > 0; --n) {
            text += parts[random() % parts.size()];
        }
        return text;
    };
    for (int round = 0; round < 4000; ++round) {
        const Text source = draw(40);
        const Text start = draw(3);
        const Text end = draw(3);
        SCOPED_TRACE(testing::Message() << "round " << round);
        TextArray pieces;
        TextArray patternPieces;
        ExtractAll(source, start, end, pieces);
        ExtractAllByPattern(source, start, end, patternPieces);
        ASSERT_EQ(pieces, patternPieces);
    }
}

// A start marker that almost matches everywhere costs one pass: the pattern engine took
// seconds on this megabyte (its time grows with the subject times the marker).
TEST(ExtractAll, ALongStartMarkerIsOnePass) {
    const Text marker = Text(64 * 1024 - 1, 'a') + "B";
    const Text source = Text(1024 * 1024, 'A') + marker + "x</b>" + marker;
    const auto begin = std::chrono::steady_clock::now();
    TextArray pieces;
    EXPECT_EQ(ExtractAll(source, marker, "</B>", pieces), 1);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    EXPECT_EQ(pieces, TextArray{"x"});
    EXPECT_LT(took.count(), 10.0) << "a pass over the text takes milliseconds";
}

}  // namespace
}  // namespace vazoz
