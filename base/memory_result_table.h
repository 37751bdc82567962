// A plain in-memory result table, for the terminal program and the tests. Thread-safe, so a
// ranking run may fill it while another thread reads it.
#pragma once

#include <array>
#include <mutex>
#include <vector>

#include "base/result_table.h"

namespace vazoz {

class MemoryResultTable : public ResultTable {
  public:
    MemoryResultTable();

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

    // Selects grid rows first..last (-1, -1: nothing).
    void Select(int first, int last);
    int ColumnWidth(int column) const;
    // Every novel row (grid rows 1..), as ReadRow gives them.
    std::vector<ResultRow> Rows() const;

  private:
    static constexpr int kGridColumns = 4;
    using GridRow = std::array<Text, kGridColumns>;
    using HiddenItem = std::array<Text, 2>;

    mutable std::mutex mutex_;
    std::vector<GridRow> grid_;
    std::vector<HiddenItem> hidden_;
    std::array<int, kGridColumns> widths_{};
    bool visible_ = false;
    int firstSelected_ = -1;
    int lastSelected_ = -1;
};

}  // namespace vazoz
