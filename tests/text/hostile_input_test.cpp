// Inputs built to make a search compare the same bytes again and again: a megabyte of them
// still takes one pass.
#include <gtest/gtest.h>

#include "tests/support/time_bound.h"
#include "tests/text/gbk_samples.h"
#include "text/text.h"

namespace vazoz {
namespace {

using namespace vazoz::test;

constexpr std::size_t kMegabyte = 1024 * 1024;

struct LastCase {
    const char* name;
    Text t;
    Text sought;
    int want;
};

std::vector<LastCase> LastCases() {
    const std::size_t half = kMegabyte / 2;
    return {
        // Every position matches: a walk that stops at each one compares half a megabyte there.
        {"EveryPositionMatches", Text(kMegabyte, 'a'), Text(half, 'a'), static_cast<int>(half) + 1},
        // Every position nearly matches: only the last byte differs.
        {"EveryPositionNearlyMatches", Text(kMegabyte, 'a'), Text(half, 'a') + "b", -1},
        // The bytes match everywhere, but only every other position is a character boundary.
        {"MatchesOnTrailBytes", Repeat(kAh, half), Repeat(kLeftQuote, kMegabyte / 8), -1},
        {"DoubleByteRunToTheEnd", Text(kMegabyte, '\x81'), Text(half, '\x81'),
         static_cast<int>(half) + 1},
        // Boundaries inside the run are counted from the single byte before it.
        {"RunAfterASingleByte", "x" + Text(kMegabyte - 2, '\x81') + "!", Text(half, '\x81') + "!",
         static_cast<int>(kMegabyte - half)},
    };
}

class FindLastOnHostileInput : public testing::TestWithParam<LastCase> {};

TEST_P(FindLastOnHostileInput, TakesOnePass) {
    const LastCase& c = GetParam();
    int got = 0;
    const double seconds = SecondsOf([&] { got = FindLast(c.t, c.sought); });
    EXPECT_EQ(got, c.want);
    EXPECT_LT(seconds, kMegabyteSeconds);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindLastOnHostileInput, testing::ValuesIn(LastCases()),
                         [](const testing::TestParamInfo<LastCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vazoz
