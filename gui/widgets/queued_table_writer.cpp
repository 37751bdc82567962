#include "gui/widgets/queued_table_writer.h"

#include <utility>

namespace vazoz {

QueuedTableWriter::QueuedTableWriter(QtResultTable& target, UiMailbox mailbox)
    : target_(target), mailbox_(std::move(mailbox)) {}

void QueuedTableWriter::Record(QtResultTable::Write write) {
    write(written_);
    pending_.push_back(std::move(write));
}

void QueuedTableWriter::SetColumnWidth(int column, int width) {
    Record([=](ResultTable& table) { table.SetColumnWidth(column, width); });
}

void QueuedTableWriter::SetCellText(int row, int column, const Text& text) {
    Record([=](ResultTable& table) { table.SetCellText(row, column, text); });
}

Text QueuedTableWriter::CellText(int row, int column) const {
    return written_.CellText(row, column);
}

void QueuedTableWriter::AppendGridRow() {
    Record([](ResultTable& table) { table.AppendGridRow(); });
}

void QueuedTableWriter::SetGridRowCount(int count) {
    Record([=](ResultTable& table) { table.SetGridRowCount(count); });
}

void QueuedTableWriter::SetGridVisible(bool visible) {
    Record([=](ResultTable& table) { table.SetGridVisible(visible); });
}

bool QueuedTableWriter::GridVisible() const {
    return written_.GridVisible();
}

int QueuedTableWriter::GridRowCount() const {
    return written_.GridRowCount();
}

int QueuedTableWriter::FirstSelectedRow() const {
    return written_.FirstSelectedRow();
}

int QueuedTableWriter::LastSelectedRow() const {
    return written_.LastSelectedRow();
}

void QueuedTableWriter::DeleteAllHiddenItems() {
    Record([](ResultTable& table) { table.DeleteAllHiddenItems(); });
}

void QueuedTableWriter::AppendHiddenItem() {
    Record([](ResultTable& table) { table.AppendHiddenItem(); });
}

int QueuedTableWriter::HiddenItemCount() const {
    return written_.HiddenItemCount();
}

void QueuedTableWriter::SetHiddenText(int item, int column, const Text& text) {
    Record([=](ResultTable& table) { table.SetHiddenText(item, column, text); });
}

Text QueuedTableWriter::HiddenText(int item, int column) const {
    return written_.HiddenText(item, column);
}

void QueuedTableWriter::Flush() {
    if (pending_.empty()) {
        return;
    }
    mailbox_.Post([target = &target_, writes = std::move(pending_)] { target->Apply(writes); });
    pending_.clear();
}

}  // namespace vazoz
