#include "gui/sources/source_table_model.h"

#include <algorithm>
#include <array>
#include <utility>

#include "sites/rules/model/source_groups.h"
#include "sites/rules/model/source_text.h"
#include "sites/rules/store/source_usability.h"

namespace vazoz {
namespace {

constexpr std::array<const char*, SourceTableModel::kColumns> kHeaders = {"名称", "网址", "分组",
                                                                          "启用", "状态", "校验"};

// A cell shows one line: source files have names and URLs with tabs and line breaks in them.
QString Cell(std::string_view utf8) {
    return QString::fromStdString(rules::OneLine(utf8));
}

}  // namespace

void SourceTableModel::Show(const std::vector<BuiltInSource>& builtIns,
                            const rules::SourceStore& store) {
    const std::vector<const rules::RuleSource*> sources = store.Sources();
    std::vector<SourceTableRow> rows;
    rows.reserve(builtIns.size() + sources.size());
    for (const BuiltInSource& site : builtIns) {
        SourceTableRow row;
        row.name = Cell(site.name);
        row.url = Cell(site.host);
        row.status = QStringLiteral("内置");
        row.builtIn = true;
        rows.push_back(std::move(row));
    }
    for (const rules::RuleSource* source : sources) {
        const bool broken = rules::InGroup(source->group, rules::kBrokenGroup);
        const bool checked = source->respondTime != rules::kUnknownRespondTime;
        rows.push_back({Cell(source->name), Cell(source->url), Cell(source->group),
                        Cell(rules::StatusText(rules::CheckSource(*source))),
                        broken    ? QStringLiteral("失效")
                        : checked ? QStringLiteral("%1 ms").arg(source->respondTime)
                                  : QString(),
                        source->enabled, false, source->url, broken, source->respondTime});
    }
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int SourceTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SourceTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant SourceTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    const SourceTableRow& row = Row(index.row());
    switch (index.column()) {
        case 0:
            return row.name;
        case 1:
            return row.url;
        case 2:
            return row.group;
        case 3:
            return row.enabled ? QStringLiteral("启用") : QStringLiteral("停用");
        case 4:
            return row.status;
        case kCheckColumn:
            return row.check;
        default:
            return {};
    }
}

void SourceTableModel::sort(int column, Qt::SortOrder order) {
    const auto firstRule = std::find_if(rows_.begin(), rows_.end(),
                                        [](const SourceTableRow& r) { return !r.builtIn; });
    auto text = [column](const SourceTableRow& r) -> const QString& {
        switch (column) {
            case 1:
                return r.url;
            case 2:
                return r.group;
            case 4:
                return r.status;
            default:
                return r.name;
        }
    };
    auto less = [&](const SourceTableRow& a, const SourceTableRow& b) {
        if (column == kCheckColumn) {
            return std::pair(a.broken, a.respondTime) < std::pair(b.broken, b.respondTime);
        }
        if (column == 3) {
            return a.enabled > b.enabled;
        }
        return text(a).localeAwareCompare(text(b)) < 0;
    };
    // The rows are ordered through their places, so that the selection follows its rows.
    const size_t first = static_cast<size_t>(firstRule - rows_.begin());
    std::vector<size_t> places(rows_.size());
    for (size_t i = 0; i < places.size(); ++i) {
        places[i] = i;
    }
    auto placeLess = [&](size_t a, size_t b) {
        return order == Qt::AscendingOrder ? less(rows_[a], rows_[b]) : less(rows_[b], rows_[a]);
    };
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::stable_sort(places.begin() + static_cast<std::ptrdiff_t>(first), places.end(), placeLess);
    std::vector<int> newRow(rows_.size());
    std::vector<SourceTableRow> sorted;
    sorted.reserve(rows_.size());
    for (size_t i = 0; i < places.size(); ++i) {
        newRow[places[i]] = static_cast<int>(i);
        sorted.push_back(std::move(rows_[places[i]]));
    }
    rows_ = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& index : before) {
        after << this->index(newRow[static_cast<size_t>(index.row())], index.column());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QVariant SourceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumns) {
        return {};
    }
    return QString::fromUtf8(kHeaders[static_cast<std::size_t>(section)]);
}

}  // namespace vazoz
