// A result table that also notes every write, so that a test can hold a filling run to the
// order in which readers may see a row's parts arrive.
#pragma once

#include <string>
#include <vector>

#include "base/memory_result_table.h"

namespace vazoz::test {

class WriteLogTable : public MemoryResultTable {
  public:
    // "row", "cell k,c", "item", "hidden i,c", "shown"/"hidden grid", "rows n", "clear items".
    const std::vector<std::string>& Writes() const { return writes_; }

    void SetCellText(int row, int column, const Text& text) override {
        Note("cell " + std::to_string(row) + "," + std::to_string(column));
        MemoryResultTable::SetCellText(row, column, text);
    }
    void AppendGridRow() override {
        Note("row");
        MemoryResultTable::AppendGridRow();
    }
    void SetGridRowCount(int count) override {
        Note("rows " + std::to_string(count));
        MemoryResultTable::SetGridRowCount(count);
    }
    void SetGridVisible(bool visible) override {
        Note(visible ? "shown" : "hidden grid");
        MemoryResultTable::SetGridVisible(visible);
    }
    void DeleteAllHiddenItems() override {
        Note("clear items");
        MemoryResultTable::DeleteAllHiddenItems();
    }
    void AppendHiddenItem() override {
        Note("item");
        MemoryResultTable::AppendHiddenItem();
    }
    void SetHiddenText(int item, int column, const Text& text) override {
        Note("hidden " + std::to_string(item) + "," + std::to_string(column));
        MemoryResultTable::SetHiddenText(item, column, text);
    }

  private:
    void Note(std::string write) { writes_.push_back(std::move(write)); }

    std::vector<std::string> writes_;
};

}  // namespace vazoz::test
