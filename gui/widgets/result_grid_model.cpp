#include "gui/widgets/result_grid_model.h"

#include <algorithm>
#include <utility>

#include "gui/widgets/qt_text.h"

namespace vazoz {

int ResultGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns + 1;
}

QVariant ResultGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const QString source = sourceOf_ ? sourceOf_(index.row() + 1) : QString();
    if (role == Qt::ToolTipRole) {
        // Also where the 来源 column is too narrow for the name.
        return source.isEmpty() ? QVariant() : QVariant(QStringLiteral("来源：") + source);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    return index.column() == kSourceGridColumn ? source
                                               : ToQString(Cell(index.row() + 1, index.column()));
}

QVariant ResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) {
        return {};
    }
    if (section == kSourceGridColumn) {
        return QStringLiteral("来源");
    }
    return ValidColumn(section) ? QVariant(ToQString(header_[section])) : QVariant();
}

void ResultGridModel::SourceChanged(int gridRow) {
    if (gridRow >= 1 && gridRow <= static_cast<int>(rows_.size())) {
        const QModelIndex changed = index(gridRow - 1, kSourceGridColumn);
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

void ResultGridModel::SetCell(int gridRow, int column, const Text& text) {
    if (!ValidColumn(column) || gridRow < 0 || gridRow > static_cast<int>(rows_.size())) {
        return;
    }
    if (gridRow == 0) {
        header_[column] = text;
        emit headerDataChanged(Qt::Horizontal, column, column);
        return;
    }
    rows_[gridRow - 1][column] = text;
    const QModelIndex changed = index(gridRow - 1, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

Text ResultGridModel::Cell(int gridRow, int column) const {
    if (!ValidColumn(column) || gridRow < 0 || gridRow > static_cast<int>(rows_.size())) {
        return {};
    }
    return gridRow == 0 ? header_[column] : rows_[gridRow - 1][column];
}

void ResultGridModel::AppendRow() {
    const int row = static_cast<int>(rows_.size());
    beginInsertRows({}, row, row);
    rows_.emplace_back();
    endInsertRows();
}

void ResultGridModel::SetGridRowCount(int count) {
    const int wanted = std::max(count, 1) - 1;
    const int now = static_cast<int>(rows_.size());
    if (wanted < now) {
        beginRemoveRows({}, wanted, now - 1);
        rows_.resize(static_cast<std::size_t>(wanted));
        endRemoveRows();
    } else if (wanted > now) {
        beginInsertRows({}, now, wanted - 1);
        rows_.resize(static_cast<std::size_t>(wanted));
        endInsertRows();
    }
}

int ResultGridModel::GridRowCount() const {
    return static_cast<int>(rows_.size()) + 1;
}

}  // namespace vazoz
