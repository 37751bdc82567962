#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "net/encoding.h"
#include "net/gbk_table.h"
#include "net/iconv_converter.h"

namespace vazoz {
namespace {

// GBK bytes of the texts the cases use.
const Text kXiaoShuo = "\xD0\xA1\xCB\xB5";  // 小说
const std::string kReplacementUtf8 = "\xEF\xBF\xBD";

struct UrlEncodeCase {
    const char* name;
    Text input;
    bool keepPlain;
    bool asUtf8;
    Text expected;
};

class UrlEncodeCases : public testing::TestWithParam<UrlEncodeCase> {};

TEST_P(UrlEncodeCases, EncodesEveryByteUnlessKeptPlain) {
    const UrlEncodeCase& c = GetParam();
    EXPECT_EQ(UrlEncode(c.input, c.keepPlain, c.asUtf8), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UrlEncodeCases,
    testing::Values(UrlEncodeCase{"GbkWord", kXiaoShuo, false, false, "%D0%A1%CB%B5"},
                    UrlEncodeCase{"Utf8Word", kXiaoShuo, false, true, "%E5%B0%8F%E8%AF%B4"},
                    UrlEncodeCase{"LettersToo", "a b", false, false, "%61%20%62"},
                    UrlEncodeCase{"KeepPlain", "a b", true, false, "a%20b"},
                    UrlEncodeCase{"SlashAndUnderscore", "a-b.c/d_e", true, false, "a-b.c%2Fd%5Fe"},
                    UrlEncodeCase{"LeadingZero", "\t", false, false, "%09"},
                    UrlEncodeCase{"EmptyPlain", "", true, true, ""},
                    UrlEncodeCase{"Empty", "", false, false, ""},
                    UrlEncodeCase{"PlusIsEncoded", "+~", true, false, "%2B%7E"}),
    [](const testing::TestParamInfo<UrlEncodeCase>& info) { return std::string(info.param.name); });

struct ConversionCase {
    const char* name;
    std::string utf8;
    Text gbk;
};

class Utf8GbkRoundTrip : public testing::TestWithParam<ConversionCase> {};

TEST_P(Utf8GbkRoundTrip, ConvertsBothWays) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk);
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8GbkRoundTrip,
                         testing::Values(ConversionCase{"Empty", "", ""},
                                         ConversionCase{"Ascii", "plain <a>\r\n", "plain <a>\r\n"},
                                         ConversionCase{"Chinese", "小说", kXiaoShuo},
                                         ConversionCase{"FullWidthSpaceAndColon", "\u3000：",
                                                        "\xA1\xA1\xA3\xBA"},
                                         ConversionCase{"Mixed", "第1章 开端",
                                                        "\xB5\xDA"
                                                        "1\xD5\xC2 \xBF\xAA\xB6\xCB"}),
                         [](const testing::TestParamInfo<ConversionCase>& info) {
                             return std::string(info.param.name);
                         });

struct BadInputCase {
    const char* name;
    std::string input;
    Text expected;
};

class Utf8ToGbkBadInput : public testing::TestWithParam<BadInputCase> {};

// A character GBK lacks, and every byte that is not valid UTF-8, becomes "?"; the conversion
// always goes on to the end of the text.
TEST_P(Utf8ToGbkBadInput, ReplacesAndGoesOn) {
    EXPECT_EQ(Utf8ToGbk(GetParam().input), GetParam().expected);
}

// The way through UTF-16 (iconv) replaces the same bytes as the table does.
TEST_P(Utf8ToGbkBadInput, ThroughUtf16GivesTheSame) {
    EXPECT_EQ(WideToMultiByte(MultiByteToWide(GetParam().input)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ToGbkBadInput,
    testing::Values(BadInputCase{"MissingInGbk",
                                 "a\xF0\x9F\x98\x80"
                                 "b",
                                 "a?b"},
                    BadInputCase{"InvalidBytes",
                                 "a\xFF\xFE"
                                 "b",
                                 "a??b"},
                    BadInputCase{"LoneContinuation", "\x80x", "?x"},
                    BadInputCase{"CutAtTheEnd", "ab\xE5\xB0", "ab?"},
                    // ASCII is copied eight bytes at a time: what follows such a run.
                    BadInputCase{"CutAfterALongAsciiRun", "abcdefghij\xE5\xB0", "abcdefghij?"},
                    BadInputCase{"BadByteAfterAnAsciiRunOfEight", "abcdefgh\xFF\xE5\xB0\x8F",
                                 "abcdefgh?\xD0\xA1"},
                    // A byte that starts no UTF-8 sequence, then a continuation, at the end: two
                    // bad bytes, not one cut-off character (found by the encoding fuzzer).
                    BadInputCase{"NoLeadThenContinuationAtTheEnd", "<a\xE8\xF9\xA1", "<a???"},
                    BadInputCase{"OverlongSlash",
                                 "\xC0\xAF"
                                 "z",
                                 "??z"},
                    BadInputCase{"EncodedSurrogate",
                                 "\xED\xA0\x80"
                                 "q",
                                 "???q"},
                    // Sequences no later byte could complete: each byte
                    // is bad on its own, at the end as anywhere else.
                    BadInputCase{"SurrogateStartAtTheEnd", "ab\xED\xA0", "ab??"},
                    BadInputCase{"OverlongStartAtTheEnd", "\xE0\x80", "??"},
                    BadInputCase{"BeyondUnicodeAtTheEnd", "\xF4\xBC", "??"},
                    BadInputCase{"FirstTagCharacter",
                                 "a\xF3\xA0\x80\x80"
                                 "b",
                                 "a?b"},
                    BadInputCase{"LastTagCharacter", "\xF3\xA0\x81\xBF", "?"},
                    BadInputCase{"AfterBadGoodAgain",
                                 "\xFF"
                                 "小",
                                 "?\xD0\xA1"}),
    [](const testing::TestParamInfo<BadInputCase>& info) { return std::string(info.param.name); });

TEST(GbkToUtf8, InvalidGbkBecomesReplacementCharacters) {
    EXPECT_EQ(GbkToUtf8("a\xB0"), "a" + kReplacementUtf8);  // lead byte at the end
    EXPECT_EQ(GbkToUtf8("\xFF"
                        "b"),
              kReplacementUtf8 + "b");                              // no such lead byte
    EXPECT_EQ(GbkToUtf8("\xD0\xA1\xFF"), "小" + kReplacementUtf8);  // good, then bad
}

// Texts of rule sources keep what GBK lacks: an emoji, a character beyond the first plane and one
// of the first plane that GBK has not, each beside GBK text.
TEST(WholeText, KeepsWhatGbkLacksAndTheGbkWriterMakesItAQuestionMark) {
    struct Case {
        std::string utf8;
        Text gbkOnly;
    };
    const Case cases[] = {
        {"小说", kXiaoShuo},
        {"📚小说", "?" + kXiaoShuo},
        {"小\xF0\xA0\x80\x80说", "\xD0\xA1?\xCB\xB5"},  // U+20000
        {"\xC4\x80!", "?!"},                            // U+0100
        {"a😀😀b", "a??b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const Text whole = Utf8ToWholeText(c.utf8);
        EXPECT_EQ(GbkToUtf8(whole), c.utf8);
        EXPECT_EQ(GbkOnly(whole), c.gbkOnly);
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbkOnly);
    }
    // A four-byte code cut short is bad input like any other.
    const Text cut = Utf8ToWholeText("😀").substr(0, 3);
    EXPECT_EQ(GbkToUtf8(cut).find("😀"), std::string::npos);
}

// The two halves meet in UTF-16LE units that end with a zero unit; GBK is also the system code
// page, and what a code page lacks comes out as "?".
TEST(WideConversion, HalvesMeetThroughUtf16WithATerminator) {
    struct Case {
        Text text;
        int codePage;
        std::string wide;
    };
    const Case cases[] = {
        {"小a", kCodePageUtf8,
         std::string("\x0F\x5C"
                     "a\0\0\0",
                     6)},
        {kXiaoShuo, kCodePageGbk, std::string("\x0F\x5C\xF4\x8B\0\0", 6)},
        {kXiaoShuo, kCodePageAnsi, std::string("\x0F\x5C\xF4\x8B\0\0", 6)},
        {"", kCodePageUtf8, std::string("\0\0", 2)},
        {"a\tb", kCodePageGbk, std::string("a\0\t\0b\0\0\0", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MultiByteToWide(c.text, c.codePage).raw, c.wide);
        EXPECT_EQ(WideToMultiByte(Bytes{c.wide}, c.codePage), c.text);
    }
    EXPECT_EQ(MultiByteToWide("小a").raw, MultiByteToWide("小a", kCodePageUtf8).raw);
    EXPECT_EQ(WideToMultiByte(MultiByteToWide("小a")),
              "\xD0\xA1"
              "a");  // the default is GBK
    EXPECT_EQ(WideToMultiByte(MultiByteToWide("\xF0\x9F\x98\x80!"), kCodePageGbk), "?!");
}

TEST(WideConversion, StopsAtTheFirstZeroUnitAndSurvivesOddOrBrokenBuffers) {
    struct Case {
        std::string wide;
        Text text;
    };
    const Case cases[] = {
        {std::string("a\0\0\0b\0", 6), "a"},
        {std::string("a\0b", 3), "a"},          // half a unit at the end
        {std::string("\x00\xD8z\0", 4), "?z"},  // a lone surrogate
        {std::string(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WideToMultiByte(Bytes{c.wide}), c.text);
    }
}

TEST(ConvertCharset, DefaultsReadUtf8AndWriteGbk) {
    EXPECT_EQ(ConvertCharset(Bytes{"小说"}).raw, kXiaoShuo);
    EXPECT_EQ(ConvertCharset(Bytes{"小说"}, "", "").raw, kXiaoShuo);
    EXPECT_TRUE(ConvertCharset(Bytes{}).empty());
    EXPECT_EQ(ConvertCharset(Bytes{"\xEF\xBB\xBF"
                                   "ab"})
                  .raw,
              "ab");  // the byte-order mark goes
}

TEST(ConvertCharset, PassesThroughGbkOnTheWay) {
    // The text goes through the ANSI code page, so what GBK lacks is "?" even in UTF-8 output.
    EXPECT_EQ(ConvertCharset(Bytes{"a\xF0\x9F\x98\x80"}, "UTF-8", "UTF-8").raw, "a?");
    EXPECT_EQ(ConvertCharset(Bytes{kXiaoShuo}, "GBK", "UTF-8").raw, "小说");
}

TEST(ConvertCharset, ReadPositionSkipsBytesOfTheResult) {
    EXPECT_EQ(ConvertCharset(Bytes{"abc小"}, "UTF-8", "GBK", 2).raw, "c\xD0\xA1");
    EXPECT_TRUE(ConvertCharset(Bytes{"ab"}, "UTF-8", "GBK", 9).empty());
}

TEST(ConvertCharset, UnknownCharsetGivesNothing) {
    EXPECT_TRUE(ConvertCharset(Bytes{"abc"}, "no-such-charset").empty());
    EXPECT_TRUE(ConvertCharset(Bytes{"abc"}, "UTF-8", "no-such-charset").empty());
}

TEST(Conversion, WholePagesConvertCompletely) {
    std::string page;
    for (int i = 0; i < 60000; ++i) {
        page += "<p>第" + std::to_string(i) + "章</p>\r\n";
    }
    page += "\xFF";  // one bad byte at the very end still counts
    const Text gbk = Utf8ToGbk(page);
    EXPECT_EQ(gbk.back(), '?');
    EXPECT_EQ(GbkToUtf8(gbk.substr(0, gbk.size() - 1)), page.substr(0, page.size() - 1));
    EXPECT_EQ(ToText(ConvertCharset(Bytes{page})), gbk);
}

TEST(GbkLiteral, ConvertsOnceAndKeepsItsAddress) {
    const Text& first = Gbk("最新章节：");
    EXPECT_EQ(first, "\xD7\xEE\xD0\xC2\xD5\xC2\xBD\xDA\xA3\xBA");
    EXPECT_EQ(&Gbk("最新章节："), &first);
    for (int i = 0; i < 100; ++i) {
        Gbk("literal " + std::to_string(i));  // others added later never move it
    }
    EXPECT_EQ(&Gbk("最新章节："), &first);
}

}  // namespace
}  // namespace vazoz

namespace vazoz::detail {
namespace {

std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// iconv itself, one character at a time: "?" where it writes nothing.
std::optional<std::string> IconvGbk(std::u32string_view chars) {
    IconvHandle cd("GBK", "UTF-32LE");
    if (!cd.valid()) {
        return std::nullopt;
    }
    std::string out;
    for (char32_t c : chars) {
        auto* in = reinterpret_cast<char*>(&c);
        char bytes[8];
        char* at = bytes;
        std::size_t inLeft = sizeof c;
        std::size_t outLeft = sizeof bytes;
        const bool converted =
            iconv(cd.get(), &in, &inLeft, &at, &outLeft) != static_cast<std::size_t>(-1);
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
        out += converted && at != bytes ? std::string(bytes, at) : std::string("?");
    }
    return out;
}

// The table must give, for every character, what iconv itself gives.
TEST(GbkTable, AgreesWithIconvOnEveryCharacter) {
    std::u32string chars;
    std::string utf8;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            chars += c;
            utf8 += Utf8Of(c);
        }
    }
    for (char32_t c : {U'\U0001F600', U'\U00020000', U'\U0010FFFF'}) {
        chars += c;
        utf8 += Utf8Of(c);
    }
    const std::optional<std::string> expected = IconvGbk(chars);
    const std::string actual = Utf8ToGbkByTable(utf8);
    const auto [ours, theirs] =
        std::mismatch(actual.begin(), actual.end(), expected->begin(), expected->end());
    EXPECT_TRUE(ours == actual.end() && theirs == expected->end())
        << "first difference at byte " << (ours - actual.begin());
}

TEST(GbkTable, SequenceLengthAcceptsOnlyWellFormedCharacters) {
    EXPECT_EQ(Utf8SequenceLength("a"), 1u);
    EXPECT_EQ(Utf8SequenceLength("\xC3\xA9"), 2u);
    EXPECT_EQ(Utf8SequenceLength("\xE5\xB0\x8F"), 3u);
    EXPECT_EQ(Utf8SequenceLength("\xF0\x9F\x98\x80"), 4u);
    for (std::string_view bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                 "\xC3", "\x80", "\xFF", "\xE5\x41\x8F"}) {
        EXPECT_EQ(Utf8SequenceLength(bad), 0u) << testing::PrintToString(std::string(bad));
    }
}

}  // namespace
}  // namespace vazoz::detail
