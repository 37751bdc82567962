// The grid control of the result table: whole-row selection over one run of rows, rows 24
// pixels high, no editing. A press of the right button on a row outside the selection selects
// that row alone first, so that the menu acts on the row clicked; on a selected row, on the
// header or below the rows it leaves the selection as it was (the menu rule asks for it). The
// press, anywhere on the grid, header included, is reported, and so is each release of the left
// button and each selection the right button makes.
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
    // Comes before the rightButtonPressed of the same press.
    void rowSelectedByRightButton();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::pair<int, int> SelectedRun() const;
    // Takes a right-button event of the grid or its header: true when it was one.
    bool TakeRightButton(QEvent* event, bool overRows);
    void SelectRowOutsideTheSelection(QPoint viewportPosition);
};

}  // namespace vazoz
