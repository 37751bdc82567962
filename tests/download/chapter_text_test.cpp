#include "sites/chapter_text.h"

#include <gtest/gtest.h>

#include "net/encoding.h"
#include "text/extract_all.h"
#include "text/text_between.h"

namespace vazoz {
namespace {

// The tag removal as the system defines it: count the pieces between "<" and ">", then remove
// the first span from "<" to ">" that many times.
Text RemoveTagsOneAtATime(const Text& text) {
    TextArray pieces;
    const int count = ExtractAll(text, "<", ">", pieces);
    Text removed = text;
    for (int i = 0; i < count; ++i) {
        removed = RemoveSpan(removed, "<", ">");
    }
    return removed;
}

struct TagCase {
    const char* name;
    Text text;
    Text expected;
};

std::vector<TagCase> TagCases() {
    const Text zhong = Gbk("中");
    const Text wen = Gbk("文");
    return {
        {"empty", "", ""},
        {"no_tag", "plain text", "plain text"},
        {"two_tags", "a<b>c<d>e", "ace"},
        {"comparison_signs_between_tags", "<p>a < b and c > d</p>", "a  d"},
        {"less_than_without_greater_than", "<br />x < y", "x < y"},
        {"start_marker_inside_a_tag", "<a<b>c>", "c>"},
        {"empty_tag", "x<>y", "xy"},
        {"greater_than_first", ">a<", ">a<"},
        {"runs_of_markers", "<<<>>>", ">>"},
        {"tag_over_line_breaks", "a<br\r\n/>b\r\n", "ab\r\n"},
        {"double_byte_text_around_tags", zhong + "<b>" + wen + "</b>", zhong + wen},
        // After a lead byte the next byte belongs to its character, even when it is "<" or ">".
        {"marker_as_trail_byte", "\x81<b>c", "\x81<b>c"},
        {"greater_than_as_trail_byte", "<b\x81>c>d", "d"},
        {"lone_lead_byte_at_end", "<i>x\x81", "x\x81"},
    };
}

class TagRemoval : public testing::TestWithParam<TagCase> {};

TEST_P(TagRemoval, EqualsRemovingOneSpanPerExtractedPiece) {
    const TagCase& c = GetParam();
    EXPECT_EQ(RemoveTags(c.text), c.expected);
    EXPECT_EQ(RemoveTags(c.text), RemoveTagsOneAtATime(c.text));
}

INSTANTIATE_TEST_SUITE_P(Cases, TagRemoval, testing::ValuesIn(TagCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TagRemoval, ManyTagsInALongTextGiveTheSameResult) {
    Text text;
    for (int i = 0; i < 3000; ++i) {
        text += Gbk("第") + IntToText(i) + "<br />" + (i % 7 == 0 ? " < " : "") +
                (i % 11 == 0 ? "> " : "") + "&nbsp;";
    }
    EXPECT_EQ(RemoveTags(text), RemoveTagsOneAtATime(text));
}

Text Runs(int n) {
    Text runs;
    for (int i = 0; i < n; ++i) {
        runs += "&nbsp;&nbsp;&nbsp;&nbsp;" + IntToText(i);
    }
    return runs;
}

Text Breaks(int n) {
    Text breaks;
    for (int i = 0; i < n; ++i) {
        breaks += "\r\n" + IntToText(i);
    }
    return breaks;
}

struct CleanCase {
    const char* name;
    Text text;
    bool removeScriptCalls;
    Text expected;
};

std::vector<CleanCase> CleanCases() {
    return {
        {"hundred_indents_replaced", Runs(100), false, Breaks(100)},
        {"indents_after_the_hundredth_stay", Runs(102), false,
         Breaks(100) + "&nbsp;&nbsp;&nbsp;&nbsp;100&nbsp;&nbsp;&nbsp;&nbsp;101"},
        {"single_entities_stay", "&nbsp;a&amp;b&nbsp;&nbsp;", false, "&nbsp;a&amp;b&nbsp;&nbsp;"},
        {"indent_is_case_sensitive", "&NBSP;&nbsp;&nbsp;&nbsp;x", false,
         "&NBSP;&nbsp;&nbsp;&nbsp;x"},
        {"script_calls_removed_for_site_a", "a readx();b readx();", true, "a b "},
        {"script_calls_kept_for_site_b", "a readx();", false, "a readx();"},
        // The steps run in order: what an earlier step joins, a later one does not see again.
        {"indent_joined_by_script_removal_stays", "&nbsp;&nbsp;readx();&nbsp;&nbsp;", true,
         "&nbsp;&nbsp;&nbsp;&nbsp;"},
        {"indent_joined_by_tag_removal_stays", "&nbsp;&nbsp;<b>&nbsp;&nbsp;", false,
         "&nbsp;&nbsp;&nbsp;&nbsp;"},
        {"script_call_joined_by_tag_removal_stays", "rea<b>dx();", true, "readx();"},
        {"indent_inside_a_tag_becomes_a_break_first", "<a&nbsp;&nbsp;&nbsp;&nbsp;>x", false, "x"},
    };
}

class ChapterCleaning : public testing::TestWithParam<CleanCase> {};

TEST_P(ChapterCleaning, RunsTheStepsInOrder) {
    const CleanCase& c = GetParam();
    EXPECT_EQ(CleanChapterText(c.text, c.removeScriptCalls), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChapterCleaning, testing::ValuesIn(CleanCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vazoz
