#include "ui/result_grid_view.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <algorithm>

namespace vazoz {
ResultGridView::ResultGridView(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    horizontalHeader()->setFixedHeight(kRowHeight);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->viewport()->installEventFilter(this);
}

int ResultGridView::FirstSelectedRow() const {
    return SelectedRun().first;
}

int ResultGridView::LastSelectedRow() const {
    return SelectedRun().second;
}

std::pair<int, int> ResultGridView::SelectedRun() const {
    const QModelIndexList rows =
        selectionModel() != nullptr ? selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty()) {
        return {-1, -1};
    }
    const auto [first, last] = std::minmax_element(
        rows.begin(), rows.end(),
        [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    // Model row r is grid row r + 1: grid row 0 is the header.
    return {first->row() + 1, last->row() + 1};
}

void ResultGridView::mousePressEvent(QMouseEvent* event) {
    if (!TakeRightButton(event, true)) {
        QTableView::mousePressEvent(event);
    }
}

void ResultGridView::mouseReleaseEvent(QMouseEvent* event) {
    if (TakeRightButton(event, true)) {
        return;
    }
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit leftButtonReleased();
    }
}

void ResultGridView::contextMenuEvent(QContextMenuEvent* event) {
    // The menu opens on the press of the right button; a context-menu request adds nothing.
    event->accept();
}

bool ResultGridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport() && TakeRightButton(event, false)) {
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

bool ResultGridView::TakeRightButton(QEvent* event, bool overRows) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::RightButton) {
                return false;
            }
            mouse->accept();
            if (event->type() == QEvent::MouseButtonPress) {
                if (overRows) {
                    SelectRowOutsideTheSelection(mouse->position().toPoint());
                }
                emit rightButtonPressed(mouse->globalPosition().toPoint());
            }
            return true;
        }
        case QEvent::ContextMenu:
            event->accept();
            return true;
        default:
            return false;
    }
}

void ResultGridView::SelectRowOutsideTheSelection(QPoint viewportPosition) {
    const QModelIndex clicked = indexAt(viewportPosition);
    if (!clicked.isValid() || selectionModel() == nullptr ||
        selectionModel()->isRowSelected(clicked.row(), QModelIndex())) {
        return;
    }
    selectionModel()->setCurrentIndex(
        clicked, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit rowSelectedByRightButton();
}

}  // namespace vazoz
