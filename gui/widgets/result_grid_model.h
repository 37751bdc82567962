// The grid half of the result table as a Qt model: the novel rows (grid rows 1.. are model
// rows 0..) with their four columns of cells, and the header texts of grid row 0. Cells keep
// their GBK text byte for byte; only the display converts. A fifth column, 来源, shows each
// row's source, which the table keeps beside the grid.
#pragma once

#include <QAbstractTableModel>
#include <array>
#include <functional>
#include <vector>

#include "text/text.h"

namespace vazoz {

class ResultGridModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    // The columns of cells; the source's column follows them.
    static constexpr int kColumns = 4;
    static constexpr int kSourceGridColumn = kColumns;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The name of a row's source, asked when the row is drawn: the 来源 column and the row's
    // tooltip show it. SourceChanged tells the view that it changed.
    using SourceOf = std::function<QString(int gridRow)>;
    void SetSourceOf(SourceOf sourceOf) { sourceOf_ = std::move(sourceOf); }
    void SourceChanged(int gridRow);

    // Grid row numbers: 0 is the header, k >= 1 the k-th novel. Out of range does nothing /
    // gives the empty text.
    void SetCell(int gridRow, int column, const Text& text);
    Text Cell(int gridRow, int column) const;
    void AppendRow();
    // Counts the header row, so 1 leaves the header alone.
    void SetGridRowCount(int count);
    int GridRowCount() const;

  private:
    using Row = std::array<Text, kColumns>;

    static bool ValidColumn(int column) { return column >= 0 && column < kColumns; }

    Row header_;
    std::vector<Row> rows_;
    SourceOf sourceOf_;
};

}  // namespace vazoz
