#include <gtest/gtest.h>

#include "tests/net/test_support.h"

#include "net/cookie_jar.h"

namespace vazoz {
namespace {

struct MergeCase {
    const char* name;
    const char* jarBefore;
    const char* received;
    const char* jarAfter;
    const char* receivedAfter;
};

// Names the case in test listings.
void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << test::Printable(c.jarBefore) << " + " << test::Printable(c.received);
}

class MergeCookiesTest : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeCookiesTest, FoldsReceivedIntoJar) {
    const MergeCase& c = GetParam();
    Text jar = c.jarBefore;
    Text received = c.received;
    EXPECT_EQ(MergeCookies(jar, received), c.jarAfter);
    EXPECT_EQ(jar, c.jarAfter);
    EXPECT_EQ(received, c.receivedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeCookiesTest,
    testing::Values(
        MergeCase{"ReceivedReplacesAndAdds", "a=1; b=2", "b=3; c=4", "b=3; c=4; a=1", "b=3;c=4"},
        MergeCase{"DeletedLeavesTheJar", "a=1; b=2", "a=deleted", "b=2", "a=deleted"},
        MergeCase{"JarKeepsTheFirstOfTwoNames", "a=1; a=2", "", "a=1", ""},
        MergeCase{"ReceivedKeepsTwoValuesOfOneName", "", "a=1; a=2", "a=1; a=2", "a=1;a=2"},
        MergeCase{"ReceivedTwiceTheSameOnce", "", "a=1; a=1", "a=1", "a=1;a=1"},
        MergeCase{"SpacesGo", "x=a b", "", "x=ab", ""},
        MergeCase{"EntryWithoutValue", "flag; a=1", "flag", "flag; a=1", "flag"},
        MergeCase{"EmptyEntryInside", "", "x=1; ; y=2", "x=1; ; y=2", "x=1;;y=2"},
        MergeCase{"BothEmpty", "", "", "", ""},
        // Full-width spaces go too; a second empty entry is a duplicate.
        MergeCase{"FullWidthSpacesAndEmptyEntries", "s=\xA1\xA1v", "c=d e; ; ;", "c=de; ; s=v",
                  "c=de;;;"},
        MergeCase{"DeletedInTheJarGoes", "old=deleted; k=1", "", "k=1", ""},
        MergeCase{"EmptyValueReplaces", "a=1;b=2", "b=", "b=; a=1", "b="},
        // Three empty entries at the end: the joined jar ends in an empty entry, which the
        // deduplication keeps once, so the jar ends in its separator.
        MergeCase{"ThreeEmptyEntriesAtTheEnd", "", "x=1;;;", "x=1; ", "x=1;;;"}),
    [](const testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST(CookieName, IsTheTrimmedTextBeforeTheFirstEquals) {
    EXPECT_EQ(CookieName(" sid =a=b"), "sid");
    EXPECT_EQ(CookieName("flag"), "flag");
    EXPECT_EQ(CookieName("=v"), "");
    EXPECT_EQ(CookieName(""), "");
}

TEST(HasCookieName, ComparesNamesExactly) {
    const TextArray entries = {"a=1", " B =2", "flag"};
    EXPECT_TRUE(HasCookieName(entries, "B"));
    EXPECT_TRUE(HasCookieName(entries, "flag"));
    EXPECT_FALSE(HasCookieName(entries, "b"));
    EXPECT_FALSE(HasCookieName({}, ""));
}

TEST(RemoveDuplicateEntries, KeepsFirstOfEachInOrder) {
    EXPECT_EQ(RemoveDuplicateEntries("b; a; b; ; a; ", "; "), "b; a; ");
    EXPECT_EQ(RemoveDuplicateEntries("x,,y,,", ","), "x,,y");
    EXPECT_EQ(RemoveDuplicateEntries("", "; "), "");
    EXPECT_EQ(RemoveDuplicateEntries("abc", ""), "abc");
}

TEST(FindEntry, GivesOneBasedIndexOfFirstEqual) {
    const TextArray list = {"a", "b", "a"};
    EXPECT_EQ(FindEntry(list, "a"), 1);
    EXPECT_EQ(FindEntry(list, "b"), 2);
    EXPECT_EQ(FindEntry(list, "A"), -1);
    EXPECT_EQ(FindEntry({}, ""), -1);
}

}  // namespace
}  // namespace vazoz
