// The sources' table as a Qt model: one row a source, the built-in sites first, with the
// columns 名称, 网址, 分组, 启用 and 状态. The rows are made once per reading of the folder, so
// that a view over a thousand sources asks for nothing but the strings it paints.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "catalogue/built_in_sources.h"
#include "sites/rules/store/source_store.h"

namespace vazoz {

struct SourceTableRow {
    QString name, url, group, status;
    bool enabled = true;
    bool builtIn = false;
};

class SourceTableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    static constexpr int kColumns = 5;

    using QAbstractTableModel::QAbstractTableModel;

    // The built-in sites, then the store's sources in its order.
    void Show(const std::vector<BuiltInSource>& builtIns, const rules::SourceStore& store);
    // Row `row`; only for 0 <= row < rowCount().
    const SourceTableRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    std::vector<SourceTableRow> rows_;
};

}  // namespace vazoz
