#include "base/table_snapshot.h"

namespace vazoz {

std::shared_ptr<MemoryResultTable> SnapshotOf(const ResultTable& table) {
    auto copy = std::make_shared<MemoryResultTable>();
    copy->SetGridRowCount(table.GridRowCount());
    for (int row = 0; row < table.GridRowCount(); ++row) {
        for (int column = kIndexColumn; column <= kLatestChapterColumn; ++column) {
            copy->SetCellText(row, column, table.CellText(row, column));
        }
    }
    for (int item = 0; item < table.HiddenItemCount(); ++item) {
        copy->AppendHiddenItem();
        copy->SetHiddenText(item, kUrlColumn, table.HiddenText(item, kUrlColumn));
        copy->SetHiddenText(item, kSourceColumn, table.HiddenText(item, kSourceColumn));
    }
    copy->SetGridVisible(table.GridVisible());
    return copy;
}

}  // namespace vazoz
