// Browsing a rule source's categories (发现): what its exploreUrl lists, and the books of one
// page of a category, read as its search's hits are. Texts are UTF-8.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result_table.h"
#include "base/run_control.h"
#include "net/stop.h"
#include "sites/rules/model/explore_entries.h"
#include "sites/rules/model/source_model.h"
#include "sites/rules/run/source_runner.h"

namespace vazoz {

// The source's categories and headings in the order its file lists them; none when it lists
// none, or when its categories need what cannot run here (see CheckSource).
std::vector<rules::ExploreEntry> SourceCategories(const rules::RuleSource& source);

// The category that `choice` names among `entries`: its number as CategoryNumber gives it (1 for
// the first entry with an address), else the first whose title is `choice`; nothing for none.
std::optional<rules::ExploreEntry> ChooseCategory(const std::vector<rules::ExploreEntry>& entries,
                                                  std::string_view choice);

// The numbers of `entries`' categories: 1, 2, ... for the entries with an address, 0 for headings.
std::vector<int> CategoryNumbers(const std::vector<rules::ExploreEntry>& entries);

// The books of page `page` (1-based) of `category`.
rules::RunResult<std::vector<rules::SearchHit>> ExploreCategory(
    const rules::RuleSource& source, const rules::ExploreEntry& category, int page,
    std::chrono::milliseconds timeout = rules::kSourceCallTimeout, StopToken stop = {});

// A category is read at most this many pages deep.
inline constexpr int kMaxExplorePages = 100;

// The books of `category`, page after page, appended to `table` as rows naming the source, until
// a page gives no book, repeats the page before it, or kMaxExplorePages have been read. Checks
// `control` before each page and each row, as the ranking list does: a pause holds it between
// rows and a stop ends it without another write. `rowComplete(k)` is called after row k has been
// written in full. A page that fails ends the run there, its rows before it kept: the result says
// why ("书源失败：<name>（<reason>）", UTF-8); nothing when the run came to its end or was stopped.
std::optional<std::string> ExploreIntoTable(
    ResultTable& table, RunControl& control, const rules::RuleSource& source,
    const rules::ExploreEntry& category,
    std::chrono::milliseconds timeout = rules::kSourceCallTimeout,
    const std::function<void(int row)>& rowComplete = {});

}  // namespace vazoz
