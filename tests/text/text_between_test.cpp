#include "text/text_between.h"

#include <gtest/gtest.h>

#include "tests/text/gbk_samples.h"

namespace vazoz {
namespace {

using namespace vazoz::test;

TEST(TextBetween, Cases) {
    const struct {
        Text source, start, end;
        Text want;
    } cases[] = {
        {"<a>x</a>", "<a>", "</a>", "x"},
        {"<a>1</a><a>2</a>", "<a>", "</a>", "1"},
        {"<b>x</a>", "<a>", "</a>", ""},   // no start marker
        {"<a>x", "<a>", "</a>", ""},       // no end marker
        {"</a><a>x", "<a>", "</a>", ""},   // the end marker only before the start marker
        {"<a></a>", "<a>", "</a>", ""},    // the end marker right after the start marker
        {"ab<a>", "<a>", "</a>", ""},      // the start marker ends the source
        {"<a>x", "<a>", "", ""},           // an empty end marker
        {"<A>x</A>", "<a>", "</a>", "x"},  // letters match regardless of case
        {"href=\"u\">", "href=" + kQuote, kQuote, "u"},
        {"<p>" + kNovel + "</p>", "<p>", "</p>", kNovel},
        // The first start marker at a character boundary, not the trail + lead inside 啊啊.
        {kAh + kAh + "|" + kLeftQuote + "v" + kLeftQuote, kLeftQuote, kLeftQuote, "v"},
        // Only ASCII letters fold: not a trail byte 'A', not a full-width letter.
        {kTrailUpperA + "=v;", "a=", ";", ""},
        {"x" + kTrailUpperA + "A=v;", "a=", ";", "v"},
        {kFullWidthA + "=v;", kFullWidthSmallA + "=", ";", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "'" << c.source << "' between '" << c.start << "' and '" << c.end << "'");
        EXPECT_EQ(TextBetween(c.source, c.start, c.end), c.want);
    }
}

TEST(TextBetween, OptionsStartAndCase) {
    EXPECT_EQ(TextBetween("<a>1</a><a>2</a>", "<a>", "</a>", 2), "2");
    EXPECT_EQ(TextBetween("<A>x</A><a>y</a>", "<a>", "</a>", 1, true), "y");
}

TEST(ValueAfterColon, Cases) {
    const struct {
        Text line, want;
    } cases[] = {
        {"Location:  /next  ", "/next"},
        {"Set-Cookie: a=b; c=d", "a=b; c=d"},
        {"a:b:c", "b:c"},
        {"no colon", ""},
        {"Key:", ""},
        {"Key:   ", ""},
        {"k:" + kFullWidthSpace + kNovel + kFullWidthSpace, kNovel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.line << "'");
        EXPECT_EQ(ValueAfterColon(c.line), c.want);
    }
}

TEST(RemoveSpan, Cases) {
    const struct {
        Text t, start, end, want;
    } cases[] = {
        {"a<b>c<d>e", "<", ">", "ac<d>e"},
        {"<b>x", "<", ">", "x"},
        {"a<B>c", "<b", ">", "ac"},  // markers match regardless of case
        {"plain", "<", ">", ""},     // no start marker: the empty text, not t
        {"a<bc", "<", ">", "a"},     // no end marker: the rest goes
        // An empty end marker is found at once (at 1), so the whole text follows the part
        // before the start marker.
        {"a<b>c", "<", "", "aa<b>c"},
        {"a<b>c", "", ">", "c"},  // an empty start marker is found at 1 as well
        {kAh + "<" + kNovel + ">" + kAh, "<", ">", kAh + kAh},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.t << "'");
        EXPECT_EQ(RemoveSpan(c.t, c.start, c.end), c.want);
    }
}

TEST(RemoveSpan, StripsEveryTagOneCallAtATime) {
    Text t = "<p>one<br/>two</p>";
    for (int i = 0; i < 3; ++i) {
        t = RemoveSpan(t, "<", ">");
    }
    EXPECT_EQ(t, "onetwo");
}

}  // namespace
}  // namespace vazoz
