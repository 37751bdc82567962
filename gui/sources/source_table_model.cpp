#include "gui/sources/source_table_model.h"

#include <array>

#include "sites/rules/model/source_text.h"
#include "sites/rules/store/source_usability.h"

namespace vazoz {
namespace {

constexpr std::array<const char*, SourceTableModel::kColumns> kHeaders = {"名称", "网址", "分组",
                                                                          "启用", "状态"};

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
        rows.push_back({Cell(site.name), Cell(site.host), {}, QStringLiteral("内置"), true, true});
    }
    for (const rules::RuleSource* source : sources) {
        rows.push_back({Cell(source->name), Cell(source->url), Cell(source->group),
                        Cell(rules::StatusText(rules::CheckSource(*source))), source->enabled,
                        false});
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
        default:
            return {};
    }
}

QVariant SourceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumns) {
        return {};
    }
    return QString::fromUtf8(kHeaders[static_cast<std::size_t>(section)]);
}

}  // namespace vazoz
