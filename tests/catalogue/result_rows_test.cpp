// The search's rows as the result table holds them, and its failures as one line each.
#include "catalogue/result_rows.h"

#include <gtest/gtest.h>

#include "base/memory_result_table.h"
#include "net/encoding.h"

namespace vazoz {
namespace {

// Appends two rows and reads them back. The first is given the index 9 and the second none, and
// they come back as 1 and 2.
TEST(ResultRows, AreNumberedOnFromTheRowsThereWithEveryTextWhole) {
    MemoryResultTable table;
    const std::vector<ResultRow> rows = {
        {IntToText(9), "A", "B", "C", "http://a/", "S"},
        {{},
         Utf8ToWholeText("星河🌌彼岸"),
         "x",
         "",
         "/book/2?a=1&b=2",
         Utf8ToWholeText("📚拾光书库")},
    };
    for (const ResultRow& row : rows) {
        AppendResultRow(table, row);
    }
    // The grid counts one row that is there before any novel, the hidden list does not: two novels
    // make 3 and 2.
    ASSERT_EQ(table.GridRowCount(), 3);
    ASSERT_EQ(table.HiddenItemCount(), 2);
    // The index is the row's place, whatever the row was given.
    for (int k = 1; k <= 2; ++k) {
        ResultRow expected = rows[static_cast<size_t>(k - 1)];
        expected.index = IntToText(k);
        const ResultRow row = ReadRow(table, k);
        // The ties compare all six texts at once.
        EXPECT_EQ(
            std::tie(row.index, row.title, row.author, row.latestChapter, row.url, row.source),
            std::tie(expected.index, expected.title, expected.author, expected.latestChapter,
                     expected.url, expected.source));
    }
    // GBK has no code for this emoji, so getting it back shows that the stored text did not lose
    // it.
    EXPECT_EQ(GbkToUtf8(ReadRow(table, 2).source), "📚拾光书库");
}

TEST(ResultRows, ARuleSourcesHitsNameTheSourceWithEveryTextWhole) {
    rules::RuleSource source;
    source.name = "📚拾光书库";
    // name, author, kind, lastChapter, intro, coverUrl, bookUrl, wordCount
    const std::vector<rules::SearchHit> hits = {
        {"九州风云录", "陆一笑", "", "第十二章 远行", "", "", "http://127.0.0.1:1/book/1", ""},
        {"星河🌌彼岸", "佚名", "", "", "", "", "/book/2?a=1&b=2", ""},
    };
    const std::vector<ResultRow> rows = RuleHitRows(source, hits);
    // The loop indexes both lists by the same i, so the sizes must agree first.
    ASSERT_EQ(rows.size(), hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // The index is left empty because AppendResultRow numbers a row by its place in the table.
        EXPECT_EQ(rows[i].index, "");
        EXPECT_EQ(GbkToUtf8(rows[i].title), hits[i].name);
        EXPECT_EQ(GbkToUtf8(rows[i].author), hits[i].author);
        EXPECT_EQ(GbkToUtf8(rows[i].latestChapter), hits[i].lastChapter);
        // The second hit's address is relative and is passed on as it is.
        EXPECT_EQ(GbkToUtf8(rows[i].url), hits[i].bookUrl);
        EXPECT_EQ(GbkToUtf8(rows[i].source), source.name);
    }
}

TEST(ResultRows, AFailureNamesTheSiteOrTheSourceAndTheReason) {
    // A SourceFault passed as a search failure gives the same line as the direct call. A
    // SiteFailure gets another heading, and its reason is made from the status, 503 here.
    EXPECT_EQ(SourceFailureMessage("断桥书屋", "服务器错误 500"),
              "书源失败：断桥书屋（服务器错误 500）");
    EXPECT_EQ(SearchFailureMessage(SourceFault{"断桥书屋", "服务器错误 500"}),
              "书源失败：断桥书屋（服务器错误 500）");
    EXPECT_EQ(SearchFailureMessage(SiteFailure{"127.0.0.1:8", PageFailure::kStatus, 503}),
              "网络错误：127.0.0.1:8（服务器错误 503）");
}

}  // namespace
}  // namespace vazoz
