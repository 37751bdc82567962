// A rule source's hits as rows of the result table: numbered on after the rows already there,
// every text kept whole (what GBK lacks included), the source named by its bookSourceName.
#include "catalogue/source_hit_rows.h"

#include <gtest/gtest.h>

#include "base/memory_result_table.h"
#include "net/encoding.h"

namespace vazoz {
namespace {

TEST(SourceHitRows, FollowTheRowsThereWithEveryTextWhole) {
    rules::RuleSource source;
    source.name = "📚拾光书库";
    // name, author, kind, lastChapter, intro, coverUrl, bookUrl, wordCount
    const std::vector<rules::SearchHit> hits = {
        {"九州风云录", "陆一笑", "", "第十二章 远行", "", "", "http://127.0.0.1:1/book/1", ""},
        {"星河🌌彼岸", "佚名", "", "", "", "", "/book/2?a=1&b=2", ""},
    };
    MemoryResultTable table;
    AppendResultRow(table, {IntToText(9), "A", "B", "C", "http://a/", "S"});
    for (const ResultRow& row : RuleHitRows(source, hits)) {
        AppendResultRow(table, row);
    }
    ASSERT_EQ(table.GridRowCount(), 4);
    ASSERT_EQ(table.HiddenItemCount(), 3);
    // The index is the row's place, whatever the row was given.
    EXPECT_EQ(ReadRow(table, 1).index, "1");
    for (int k = 2; k <= 3; ++k) {
        const ResultRow row = ReadRow(table, k);
        const rules::SearchHit& hit = hits[static_cast<size_t>(k - 2)];
        EXPECT_EQ(row.index, IntToText(k));
        EXPECT_EQ(GbkToUtf8(row.title), hit.name);
        EXPECT_EQ(GbkToUtf8(row.author), hit.author);
        EXPECT_EQ(GbkToUtf8(row.latestChapter), hit.lastChapter);
        EXPECT_EQ(GbkToUtf8(row.url), hit.bookUrl);
        EXPECT_EQ(GbkToUtf8(row.source), source.name);
    }
}

TEST(SourceHitRows, AFailureNamesTheSourceAndTheReason) {
    EXPECT_EQ(SourceFailureMessage("断桥书屋", "服务器错误 500"),
              "书源失败：断桥书屋（服务器错误 500）");
}

}  // namespace
}  // namespace vazoz
