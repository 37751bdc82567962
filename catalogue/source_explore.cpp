#include "catalogue/source_explore.h"

#include <charconv>

#include "catalogue/result_rows.h"
#include "sites/rules/run/run_failure.h"
#include "sites/rules/store/source_usability.h"

namespace vazoz {

std::vector<rules::ExploreEntry> SourceCategories(const rules::RuleSource& source) {
    const rules::RuleSource runnable = rules::RunnableSource(source, rules::CheckSource(source));
    return rules::ExploreEntries(runnable.exploreUrl);
}

std::vector<int> CategoryNumbers(const std::vector<rules::ExploreEntry>& entries) {
    std::vector<int> numbers;
    int next = 0;
    for (const rules::ExploreEntry& entry : entries) {
        numbers.push_back(entry.IsHeading() ? 0 : ++next);
    }
    return numbers;
}

std::optional<rules::ExploreEntry> ChooseCategory(const std::vector<rules::ExploreEntry>& entries,
                                                  std::string_view choice) {
    int number = 0;
    const char* end = choice.data() + choice.size();
    const auto [at, error] = std::from_chars(choice.data(), end, number);
    const bool numeric = !choice.empty() && error == std::errc() && at == end;
    const std::vector<int> numbers = CategoryNumbers(entries);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (numeric && numbers[i] != 0 && numbers[i] == number) {
            return entries[i];
        }
    }
    for (const rules::ExploreEntry& entry : entries) {
        if (!entry.IsHeading() && entry.title == choice) {
            return entry;
        }
    }
    return std::nullopt;
}

rules::RunResult<std::vector<rules::SearchHit>> ExploreCategory(const rules::RuleSource& source,
                                                                const rules::ExploreEntry& category,
                                                                int page,
                                                                std::chrono::milliseconds timeout,
                                                                StopToken stop) {
    rules::SourceRunner runner(source, timeout);
    return runner.Explore(category.url, page, std::move(stop));
}

std::optional<std::string> ExploreIntoTable(ResultTable& table, RunControl& control,
                                            const rules::RuleSource& source,
                                            const rules::ExploreEntry& category,
                                            std::chrono::milliseconds timeout,
                                            const std::function<void(int row)>& rowComplete) {
    // One runner for the whole category: its connections are kept from page to page.
    rules::SourceRunner runner(source, timeout);
    std::vector<rules::SearchHit> before;
    for (int page = 1; page <= kMaxExplorePages; ++page) {
        if (!control.Checkpoint()) {
            return std::nullopt;
        }
        rules::RunResult<std::vector<rules::SearchHit>> hits =
            runner.Explore(category.url, page, control.Token());
        if (control.Stopped()) {
            return std::nullopt;
        }
        if (!hits) {
            return SourceFailureMessage(source.name, rules::RunFailureText(hits.error()));
        }
        // A site that answers every page past its last with the last one ends there too.
        if (hits->empty() || *hits == before) {
            return std::nullopt;
        }
        for (const ResultRow& row : RuleHitRows(source, *hits)) {
            if (!control.Checkpoint()) {
                return std::nullopt;
            }
            AppendResultRow(table, row);
            if (rowComplete) {
                rowComplete(table.GridRowCount() - 1);
            }
        }
        before = std::move(*hits);
    }
    return std::nullopt;
}

}  // namespace vazoz
