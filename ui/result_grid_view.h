// The grid control of the result table: whole-row selection over one run of rows, rows 24
// pixels high, no editing. The right mouse button never changes the selection here (the menu
// rule asks for the selection as it was); its press anywhere on the grid, header included,
// is reported instead, and so is each release of the left button.
#pragma once

#include <QTableView>
#include <utility>

namespace vazoz {

class ResultGridView : public QTableView {
    Q_OBJECT

  public:
    static constexpr int kRowHeight = 24;

    explicit ResultGridView(QWidget* parent = nullptr);

    // Grid row numbers (the header is row 0) of the current selection; -1 when none.
    int FirstSelectedRow() const;
    int LastSelectedRow() const;

  signals:
    void rightButtonPressed(QPoint globalPosition);
    void leftButtonReleased();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::pair<int, int> SelectedRun() const;
    // Takes a right-button event of the grid or its header: true when it was one.
    bool TakeRightButton(QEvent* event);
};

}  // namespace vazoz
