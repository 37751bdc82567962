// Whole pages of several hundred kilobytes give the same results as small texts.
#include <gtest/gtest.h>

#include "tests/text/gbk_samples.h"
#include "text/extract_all.h"
#include "text/text.h"
#include "text/text_between.h"

namespace vazoz {
namespace {

using namespace vazoz::test;

constexpr std::size_t kPageBytes = 500 * 1024;

// One row of a listing page, GBK, with a CR LF line end.
const Text kRow = "<li><span class=\"s2\"><a href=\"/book/" + kNovel + "/\">" + kNovel + kAh +
                  "</a></span><span>" + kFullWidthSpace + kAh + " 12</span></li>\r\n";

const std::size_t kRows = kPageBytes / kRow.size() + 1;

TEST(LargeInput, AListingPageGivesEveryRow) {
    const Text page = Repeat(kRow, kRows);
    ASSERT_GE(page.size(), kPageBytes);

    TextArray pieces;
    ASSERT_EQ(ExtractAll(page, "<a href=\"", "\">", pieces), static_cast<int>(kRows));
    EXPECT_EQ(pieces, TextArray(kRows, "/book/" + kNovel + "/"));

    const TextArray lines = Split(page, "\r\n");
    EXPECT_EQ(lines, TextArray(kRows, kRow.substr(0, kRow.size() - 2)));

    EXPECT_EQ(Replace(page, kAh, "-"), Repeat(Replace(kRow, kAh, "-"), kRows));
    EXPECT_EQ(Replace(page, "<LI>", "", 1, 2, false),
              Repeat(kRow.substr(4), 2) + Repeat(kRow, kRows - 2));

    const Text tail = "<p>end</p>";
    EXPECT_EQ(Find(page + tail, "<P>", 1, true), static_cast<int>(page.size()) + 1);
    EXPECT_EQ(FindLast(page, "<li>"), static_cast<int>(page.size() - kRow.size()) + 1);
    EXPECT_EQ(TextBetween(page + tail, "<p>", "</p>"), "end");
}

// Long runs of 啊 hold the bytes of “ at every trail byte; whatever the alignment of the run,
// only the real “ at the end is found.
TEST(LargeInput, NoMatchBeginsOnATrailByteAtAnyAlignment) {
    const Text run = Repeat(kAh, kPageBytes / 2);
    for (std::size_t lead = 0; lead < 18; ++lead) {
        SCOPED_TRACE(lead);
        const Text head = Text(lead, 'x') + run;
        const Text text = head + kLeftQuote + "!";
        const int at = static_cast<int>(head.size()) + 1;
        EXPECT_EQ(Find(text, kLeftQuote), at);
        EXPECT_EQ(Find(text, kLeftQuote, 1, true), at);
        EXPECT_EQ(FindLast(text, kLeftQuote), at);
        EXPECT_EQ(Replace(text, kLeftQuote, "?"), head + "?!");
        EXPECT_EQ(Split(text, kLeftQuote), (TextArray{head, "!"}));
        EXPECT_EQ(TextBetween(text, kLeftQuote, "!"), "");
        TextArray pieces;
        EXPECT_EQ(ExtractAll(text, kLeftQuote, "!", pieces), 1);
        EXPECT_EQ(ExtractAll(text, kLeftQuote + "(", "!", pieces), 0);

        const Text letters = Text(lead, 'x') + Repeat(kTrailUpperA, kPageBytes / 2) + "A";
        EXPECT_EQ(Find(letters, "a", 1, true), static_cast<int>(letters.size()));
    }
}

}  // namespace
}  // namespace vazoz
