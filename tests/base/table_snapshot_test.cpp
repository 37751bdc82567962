#include "base/table_snapshot.h"

#include <gtest/gtest.h>

namespace vazoz {
namespace {

TEST(SnapshotOf, CopiesEveryRowAndStaysAsTakenWhileTheTableGoesOn) {
    MemoryResultTable table;
    table.SetCellText(0, kTitleColumn, "title");
    for (int k = 1; k <= 3; ++k) {
        table.AppendGridRow();
        table.SetCellText(k, kIndexColumn, IntToText(k));
        table.SetCellText(k, kLatestChapterColumn, "c" + IntToText(k));
        table.AppendHiddenItem();
        table.SetHiddenText(k - 1, kUrlColumn, "u" + IntToText(k));
        table.SetHiddenText(k - 1, kSourceColumn, "s" + IntToText(k));
    }
    table.AppendGridRow();  // a row whose hidden item is not there yet

    const auto copy = SnapshotOf(table);
    table.Clear();

    EXPECT_EQ(copy->GridRowCount(), 5);
    EXPECT_EQ(copy->HiddenItemCount(), 3);
    EXPECT_EQ(copy->CellText(0, kTitleColumn), "title");
    const ResultRow third = ReadRow(*copy, 3);
    EXPECT_EQ(third.index, "3");
    EXPECT_EQ(third.latestChapter, "c3");
    EXPECT_EQ(third.url, "u3");
    EXPECT_EQ(third.source, "s3");
}

}  // namespace
}  // namespace vazoz
