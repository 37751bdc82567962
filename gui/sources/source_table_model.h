// The sources' table as a Qt model: one row a source, the built-in sites first, with the
// columns 名称, 网址, 分组, 启用, 状态 and 校验. The rows are made once per reading of the folder,
// so that a view over a thousand sources asks for nothing but the strings it paints.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <string>
#include <vector>

#include "catalogue/built_in_sources.h"
#include "sites/rules/store/source_store.h"

namespace vazoz {

struct SourceTableRow {
    QString name, url, group, status;
    // The last check's result: "失效", "<ms> ms", or empty for a source never checked.
    QString check;
    bool enabled = true;
    bool builtIn = false;
    std::string sourceUrl;  // bookSourceUrl as written, for a rule source
    bool broken = false;    // in the group 失效
    long long respondTime = rules::kUnknownRespondTime;
};

class SourceTableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    static constexpr int kColumns = 6;
    static constexpr int kCheckColumn = 5;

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
    // Orders the rule sources by `column` (the built-in sites stay first): 校验 by the check's
    // time, broken sources last; the others by their text. Rows that compare equal keep their
    // order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  private:
    std::vector<SourceTableRow> rows_;
};

}  // namespace vazoz
