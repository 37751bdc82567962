// A rule source's search as rows of the result table. The engine's texts are UTF-8; the table
// holds the core's Text, so every text goes in whole (what GBK lacks as its GB18030 code) and
// reads back unchanged at the window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result_table.h"
#include "sites/rules/model/source_model.h"
#include "sites/rules/run/source_runner.h"

namespace vazoz {

// One row per hit, in the order the source gave them, each naming the source by its
// bookSourceName; the index is left empty until the row gets its place.
std::vector<ResultRow> RuleHitRows(const rules::RuleSource& source,
                                   const std::vector<rules::SearchHit>& hits);

// Appends `row` after the table's last grid row and hidden item, numbered on from it.
void AppendResultRow(ResultTable& table, const ResultRow& row);

// UTF-8: "书源失败：<name>（<reason>）", how a source whose search failed is named.
std::string SourceFailureMessage(std::string_view name, std::string_view reason);

}  // namespace vazoz
