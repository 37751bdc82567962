#include "base/memory_result_table.h"

#include <algorithm>

namespace vazoz {
namespace {

template <typename Rows>
bool InRange(const Rows& rows, int index, int column, int columns) {
    return index >= 0 && static_cast<std::size_t>(index) < rows.size() && column >= 0 &&
           column < columns;
}

}  // namespace

MemoryResultTable::MemoryResultTable() : grid_(1) {}

void MemoryResultTable::SetColumnWidth(int column, int width) {
    std::lock_guard lock(mutex_);
    if (column >= 0 && column < kGridColumns) {
        widths_[column] = width;
    }
}

void MemoryResultTable::SetCellText(int row, int column, const Text& text) {
    std::lock_guard lock(mutex_);
    if (InRange(grid_, row, column, kGridColumns)) {
        grid_[row][column] = text;
    }
}

Text MemoryResultTable::CellText(int row, int column) const {
    std::lock_guard lock(mutex_);
    return InRange(grid_, row, column, kGridColumns) ? grid_[row][column] : Text();
}

void MemoryResultTable::AppendGridRow() {
    std::lock_guard lock(mutex_);
    grid_.emplace_back();
}

void MemoryResultTable::SetGridRowCount(int count) {
    std::lock_guard lock(mutex_);
    grid_.resize(static_cast<std::size_t>(std::max(count, 1)));
}

void MemoryResultTable::SetGridVisible(bool visible) {
    std::lock_guard lock(mutex_);
    visible_ = visible;
}

bool MemoryResultTable::GridVisible() const {
    std::lock_guard lock(mutex_);
    return visible_;
}

int MemoryResultTable::GridRowCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(grid_.size());
}

int MemoryResultTable::FirstSelectedRow() const {
    std::lock_guard lock(mutex_);
    return firstSelected_;
}

int MemoryResultTable::LastSelectedRow() const {
    std::lock_guard lock(mutex_);
    return lastSelected_;
}

void MemoryResultTable::DeleteAllHiddenItems() {
    std::lock_guard lock(mutex_);
    hidden_.clear();
}

void MemoryResultTable::AppendHiddenItem() {
    std::lock_guard lock(mutex_);
    hidden_.emplace_back();
}

int MemoryResultTable::HiddenItemCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(hidden_.size());
}

void MemoryResultTable::SetHiddenText(int item, int column, const Text& text) {
    std::lock_guard lock(mutex_);
    if (InRange(hidden_, item, column, 2)) {
        hidden_[item][column] = text;
    }
}

Text MemoryResultTable::HiddenText(int item, int column) const {
    std::lock_guard lock(mutex_);
    return InRange(hidden_, item, column, 2) ? hidden_[item][column] : Text();
}

void MemoryResultTable::Select(int first, int last) {
    std::lock_guard lock(mutex_);
    firstSelected_ = first;
    lastSelected_ = last;
}

int MemoryResultTable::ColumnWidth(int column) const {
    std::lock_guard lock(mutex_);
    return (column >= 0 && column < kGridColumns) ? widths_[column] : 0;
}

std::vector<ResultRow> MemoryResultTable::Rows() const {
    std::vector<ResultRow> rows;
    for (int row = 1; row < GridRowCount(); ++row) {
        rows.push_back(ReadRow(*this, row));
    }
    return rows;
}

}  // namespace vazoz
