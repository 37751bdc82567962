// The result table: the grid the user sees (index, title, author, latest chapter) and the hidden
// list that keeps each novel's URL and source site. Grid row k (k >= 1; row 0 is the header)
// and hidden item k - 1 describe the same novel.
#pragma once

#include "text/text.h"

namespace vazoz {

enum GridColumn { kIndexColumn = 0, kTitleColumn = 1, kAuthorColumn = 2, kLatestChapterColumn = 3 };
enum HiddenColumn { kUrlColumn = 0, kSourceColumn = 1 };

class ResultTable {
  public:
    virtual ~ResultTable() = default;

    virtual void SetColumnWidth(int column, int width) = 0;
    virtual void SetCellText(int row, int column, const Text& text) = 0;
    // The empty text for a cell outside the grid.
    virtual Text CellText(int row, int column) const = 0;
    virtual void AppendGridRow() = 0;
    virtual void SetGridRowCount(int count) = 0;
    virtual void SetGridVisible(bool visible) = 0;
    virtual bool GridVisible() const = 0;
    virtual int GridRowCount() const = 0;
    // Grid row numbers of the current selection; -1 for both when nothing is selected.
    virtual int FirstSelectedRow() const = 0;
    virtual int LastSelectedRow() const = 0;

    virtual void DeleteAllHiddenItems() = 0;
    virtual void AppendHiddenItem() = 0;
    virtual int HiddenItemCount() const = 0;
    virtual void SetHiddenText(int item, int column, const Text& text) = 0;
    // The empty text for an item that does not exist.
    virtual Text HiddenText(int item, int column) const = 0;

    // Back to the header row alone and no hidden item.
    void Clear() {
        DeleteAllHiddenItems();
        SetGridRowCount(1);
    }
};

// The selection snapshot taken when the left mouse button is released over the grid.
struct SelectionRange {
    int firstRow = 0;
    int lastRow = 0;
};

// One novel as the readers of the table see it.
struct ResultRow {
    Text index, title, author, latestChapter, url, source;
};

// Reads grid row `row` and its hidden item; empty texts where the table has no such row.
ResultRow ReadRow(const ResultTable& table, int row);

}  // namespace vazoz
