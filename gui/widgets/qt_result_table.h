// The result table of the main window: the grid control with its model, and the hidden items
// (URL and source of each novel) kept beside the grid rows; only the source is shown, in the
// grid's 来源 column and the tooltip of its row. Called on the UI thread only; a thread that
// fills the table writes through a QueuedTableWriter.
#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <vector>

#include "base/result_table.h"

namespace vazoz {

class ResultGridModel;
class ResultGridView;

class QtResultTable : public QObject, public ResultTable {
    Q_OBJECT

  public:
    using Write = std::function<void(ResultTable&)>;

    // Puts its model behind `grid`, which must outlive the table.
    explicit QtResultTable(ResultGridView* grid, QObject* parent = nullptr);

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

    // A batch of writes that a QueuedTableWriter collected on another thread.
    void Apply(const std::vector<Write>& writes);

  private:
    using HiddenItem = std::array<Text, 2>;

    ResultGridView* grid_;
    ResultGridModel* model_;
    std::vector<HiddenItem> hidden_;
};

}  // namespace vazoz
