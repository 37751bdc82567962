// Inputs built to hit the slow paths of the cookie jar and the conversions: a megabyte of them
// takes about as long as a megabyte of ordinary text, and each still gives its defined result.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "net/cookie_jar.h"
#include "net/encoding.h"
#include "tests/support/time_bound.h"

namespace vazoz {
namespace {

using test::kMegabyteSeconds;
using test::SecondsOf;

constexpr std::size_t kMegabyte = 1024 * 1024;

// "n<prefix><i>=v; " for i below `count`: distinct names, about `bytes` in all.
Text DistinctCookies(const std::string& prefix, std::size_t bytes) {
    Text out;
    for (std::size_t i = 0; out.size() < bytes; ++i) {
        out += "n" + prefix + std::to_string(i) + "=v; ";
    }
    return out.substr(0, out.size() - 2);
}

TEST(MergeCookiesOnHostileInput, AMegabyteOfDistinctCookiesOnEachSide) {
    Text jar = DistinctCookies("old", kMegabyte);
    Text received = DistinctCookies("new", kMegabyte);
    const std::size_t entries =
        2 + static_cast<std::size_t>(std::count(jar.begin(), jar.end(), ';')) +
        static_cast<std::size_t>(std::count(received.begin(), received.end(), ';'));
    Text merged;
    const double seconds = SecondsOf([&] { merged = MergeCookies(jar, received); });
    EXPECT_LT(seconds, 2 * kMegabyteSeconds);
    EXPECT_EQ(static_cast<std::size_t>(std::count(merged.begin(), merged.end(), ';')) + 1, entries);
    EXPECT_TRUE(merged.starts_with("nnew0=v; nnew1=v; "));
}

struct ConversionCase {
    const char* name;
    std::function<std::string()> convert;
    std::string expected;
};

std::string Times(std::string_view unit, std::size_t n) {
    std::string out;
    out.reserve(unit.size() * n);
    for (std::size_t i = 0; i < n; ++i) {
        out += unit;
    }
    return out;
}

std::vector<ConversionCase> ConversionCases() {
    const std::size_t n = kMegabyte;
    return {
        // Every character valid in the source and missing in GBK.
        {"UnmappableLatin1",
         [n] { return ConvertCharset(Bytes{std::string(n, '\xA1')}, "ISO-8859-1", "GBK").raw; },
         std::string(n, '?')},
        // Every byte invalid in the source; its replacement is missing in GBK too.
        {"InvalidBig5", [n] { return ConvertCharset(Bytes{std::string(n, '\xFF')}, "BIG5").raw; },
         std::string(n, '?')},
        {"InvalidGbkToGbk",
         [n] { return ConvertCharset(Bytes{std::string(n, '\xFF')}, "GBK", "GBK").raw; },
         std::string(n, '?')},
        // Missing in the target at the far end of a conversion through GBK.
        {"UnmappableInBig5",
         [n] { return ConvertCharset(Bytes{Times("\xC2\xA1", n / 2)}, "UTF-8", "BIG5").raw; },
         std::string(n / 2, '?')},
        {"LoneSurrogates",
         [n] { return WideToMultiByte(Bytes{Times(std::string_view("\x00\xD8", 2), n / 2)}); },
         std::string(n / 2, '?')},
        {"TagCharactersToGbk",
         [n] { return WideToMultiByte(Bytes{Times("\x40\xDB\x01\xDC", n / 4)}, kCodePageGbk); },
         std::string(n / 4, '?')},
    };
}

class ConversionOnHostileInput : public testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionOnHostileInput, RunsAtTheSpeedOfCleanText) {
    std::string result;
    const double seconds = SecondsOf([&] { result = GetParam().convert(); });
    EXPECT_EQ(result, GetParam().expected);
    EXPECT_LT(seconds, kMegabyteSeconds);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConversionOnHostileInput, testing::ValuesIn(ConversionCases()),
                         [](const testing::TestParamInfo<ConversionCase>& info) {
                             return std::string(info.param.name);
                         });

// A tag character that the target lacks is a "?" like any other missing character, whichever
// way it arrives; where the target has it, it stays.
TEST(TagCharacters, BecomeAQuestionMarkWhereTheTargetLacksThem) {
    const std::string tag16("\x40\xDB\x01\xDC", 4);  // U+E0001 in UTF-16LE
    EXPECT_EQ(WideToMultiByte(Bytes{"a" + std::string(1, '\0') + tag16}), "a?");
    EXPECT_EQ(WideToMultiByte(Bytes{tag16}, 950), "?");
    EXPECT_EQ(ConvertCharset(Bytes{"x" + std::string("\xF3\xA0\x80\x81")}, "UTF-8", "UTF-8").raw,
              "x?");
    EXPECT_EQ(ConvertCharset(Bytes{tag16}, "UTF-16LE", "GBK").raw, "?");
}

}  // namespace
}  // namespace vazoz
