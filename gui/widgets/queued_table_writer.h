// The result table as a filling thread sees it: every write is collected and handed to the UI
// thread's QtResultTable through a UI mailbox, one batch per Flush, so the thread never waits on
// the UI thread and the window sees each batch (a whole row) at once or not at all. Closing the
// mailbox ends the run's writes at once. Reads are answered from a copy of what this writer has
// written: the run started on a cleared table.
#pragma once

#include <vector>

#include "base/memory_result_table.h"
#include "gui/widgets/qt_result_table.h"
#include "gui/widgets/ui_mailbox.h"

namespace vazoz {

class QueuedTableWriter : public ResultTable {
  public:
    // The table must stay until `mailbox` is closed.
    QueuedTableWriter(QtResultTable& target, UiMailbox mailbox);

    void SetColumnWidth(int column, int width) override;
    void SetCellText(int row, int column, const Text& text) override;
    Text CellText(int row, int column) const override;
    void AppendGridRow() override;
    void SetGridRowCount(int count) override;
    void SetGridVisible(bool visible) override;
    bool GridVisible() const override;
    int GridRowCount() const override;
    int FirstSelectedRow() const override;
    int LastSelectedRow() const override;
    void DeleteAllHiddenItems() override;
    void AppendHiddenItem() override;
    int HiddenItemCount() const override;
    void SetHiddenText(int item, int column, const Text& text) override;
    Text HiddenText(int item, int column) const override;

    // Sends the writes collected so far to the UI thread.
    void Flush();

  private:
    void Record(QtResultTable::Write write);

    QtResultTable& target_;
    UiMailbox mailbox_;
    MemoryResultTable written_;
    std::vector<QtResultTable::Write> pending_;
};

}  // namespace vazoz
