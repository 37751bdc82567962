#include "gui/widgets/qt_result_table.h"

#include <QHeaderView>

#include "gui/widgets/qt_text.h"
#include "gui/widgets/result_grid_model.h"
#include "gui/widgets/result_grid_view.h"

namespace vazoz {
namespace {

bool ValidHidden(std::size_t items, int item, int column) {
    return item >= 0 && static_cast<std::size_t>(item) < items && column >= 0 && column < 2;
}

}  // namespace

QtResultTable::QtResultTable(ResultGridView* grid, QObject* parent)
    : QObject(parent), grid_(grid), model_(new ResultGridModel(this)) {
    grid_->setModel(model_);
    // Each row names its source, so that the hits of many sources can be told apart: the 来源
    // column after the four of the first form takes the width they leave.
    model_->SetSourceOf(
        [this](int gridRow) { return ToQString(HiddenText(gridRow - 1, kSourceColumn)); });
    QHeaderView* header = grid_->horizontalHeader();
    header->setMinimumSectionSize(1);
    header->setSectionResizeMode(ResultGridModel::kSourceGridColumn, QHeaderView::Stretch);
}

void QtResultTable::SetColumnWidth(int column, int width) {
    grid_->setColumnWidth(column, width);
}

void QtResultTable::SetCellText(int row, int column, const Text& text) {
    model_->SetCell(row, column, text);
}

Text QtResultTable::CellText(int row, int column) const {
    return model_->Cell(row, column);
}

void QtResultTable::AppendGridRow() {
    model_->AppendRow();
}

void QtResultTable::SetGridRowCount(int count) {
    model_->SetGridRowCount(count);
}

void QtResultTable::SetGridVisible(bool visible) {
    grid_->setVisible(visible);
}

bool QtResultTable::GridVisible() const {
    return !grid_->isHidden();
}

int QtResultTable::GridRowCount() const {
    return model_->GridRowCount();
}

int QtResultTable::FirstSelectedRow() const {
    return grid_->FirstSelectedRow();
}

int QtResultTable::LastSelectedRow() const {
    return grid_->LastSelectedRow();
}

void QtResultTable::DeleteAllHiddenItems() {
    hidden_.clear();
}

void QtResultTable::AppendHiddenItem() {
    hidden_.emplace_back();
}

int QtResultTable::HiddenItemCount() const {
    return static_cast<int>(hidden_.size());
}

void QtResultTable::SetHiddenText(int item, int column, const Text& text) {
    if (ValidHidden(hidden_.size(), item, column)) {
        hidden_[item][column] = text;
        if (column == kSourceColumn) {
            model_->SourceChanged(item + 1);
        }
    }
}

Text QtResultTable::HiddenText(int item, int column) const {
    return ValidHidden(hidden_.size(), item, column) ? hidden_[item][column] : Text();
}

void QtResultTable::Apply(const std::vector<Write>& writes) {
    for (const Write& write : writes) {
        write(*this);
    }
}

}  // namespace vazoz
