// The search's rows and failures as the result table and the person read them.
#pragma once

#include <string>
#include <string_view>

#include "base/result_table.h"
#include "sites/book_source.h"
#include "sites/rules/run/source_runner.h"

namespace vazoz {

// A rule source's hits as rows, in the order the source gave them, each naming the source by its
// bookSourceName, every text whole (what GBK lacks as its GB18030 code); the index is left empty
// until the row gets its place.
std::vector<ResultRow> RuleHitRows(const rules::RuleSource& source,
                                   const std::vector<rules::SearchHit>& hits);

// Appends `row` after the table's last grid row and hidden item, numbered on from it.
void AppendResultRow(ResultTable& table, const ResultRow& row);

// UTF-8: "书源失败：<name>（<reason>）", how a source whose search failed is named.
std::string SourceFailureMessage(std::string_view name, std::string_view reason);
// UTF-8: a failure of a search as one line, "网络错误：…" or "书源失败：…".
std::string SearchFailureMessage(const SearchFailure& failure);

}  // namespace vazoz
