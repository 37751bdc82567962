#include "catalogue/result_rows.h"

#include "net/encoding.h"

namespace vazoz {

std::vector<ResultRow> RuleHitRows(const rules::RuleSource& source,
                                   const std::vector<rules::SearchHit>& hits) {
    const Text name = Utf8ToWholeText(source.name);
    std::vector<ResultRow> rows;
    rows.reserve(hits.size());
    for (const rules::SearchHit& hit : hits) {
        rows.push_back(ResultRow{{},
                                 Utf8ToWholeText(hit.name),
                                 Utf8ToWholeText(hit.author),
                                 Utf8ToWholeText(hit.lastChapter),
                                 Utf8ToWholeText(hit.bookUrl),
                                 name});
    }
    return rows;
}

void AppendResultRow(ResultTable& table, const ResultRow& row) {
    const int k = table.GridRowCount();
    table.AppendGridRow();
    table.SetCellText(k, kIndexColumn, IntToText(k));
    table.SetCellText(k, kTitleColumn, row.title);
    table.SetCellText(k, kAuthorColumn, row.author);
    table.SetCellText(k, kLatestChapterColumn, row.latestChapter);
    table.AppendHiddenItem();
    table.SetHiddenText(k - 1, kUrlColumn, row.url);
    table.SetHiddenText(k - 1, kSourceColumn, row.source);
}

std::string SourceFailureMessage(std::string_view name, std::string_view reason) {
    std::string message = "书源失败：";
    message.append(name).append("（").append(reason).append("）");
    return message;
}

std::string SearchFailureMessage(const SearchFailure& failure) {
    if (const auto* site = std::get_if<SiteFailure>(&failure)) {
        return GbkToUtf8(SiteFailureMessage(*site));
    }
    const SourceFault& fault = std::get<SourceFault>(failure);
    return SourceFailureMessage(fault.source, fault.reason);
}

}  // namespace vazoz
