#include "base/result_table.h"

namespace vazoz {

ResultRow ReadRow(const ResultTable& table, int row) {
    return ResultRow{
        table.CellText(row, kIndexColumn),     table.CellText(row, kTitleColumn),
        table.CellText(row, kAuthorColumn),    table.CellText(row, kLatestChapterColumn),
        table.HiddenText(row - 1, kUrlColumn), table.HiddenText(row - 1, kSourceColumn)};
}

}  // namespace vazoz
