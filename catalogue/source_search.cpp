#include "catalogue/source_search.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "sites/rules/store/source_usability.h"

namespace vazoz {

std::vector<rules::RuleSource> SearchableSources(const rules::SourceStore& store) {
    std::vector<rules::RuleSource> searchable;
    for (const rules::RuleSource* source : store.Sources()) {
        if (!source->enabled) {
            continue;
        }
        const rules::Usability usability = rules::CheckSource(*source);
        if (usability.Usable()) {
            searchable.push_back(rules::RunnableSource(*source, usability));
        }
    }
    return searchable;
}

void SearchRuleSources(const std::vector<rules::RuleSource>& sources, std::string_view word,
                       const SourceSearchLimits& limits,
                       const std::function<void(const SourceSearchReport&)>& report,
                       StopToken stop) {
    std::atomic<size_t> next{0};
    std::mutex reporting;
    auto work = [&] {
        for (size_t i = next++; i < sources.size() && !stop.stop_requested(); i = next++) {
            // A runner of its own: it keeps its connections and belongs to this thread.
            rules::SourceRunner runner(sources[i], limits.timeout);
            const rules::RunResult<std::vector<rules::SearchHit>> hits = runner.Search(word, stop);
            if (stop.stop_requested()) {
                return;
            }
            const std::lock_guard lock(reporting);
            report(SourceSearchReport{sources[i], hits});
        }
    };
    const size_t workers =
        std::min(sources.size(), static_cast<size_t>(std::max(limits.inFlight, 1)));
    std::vector<std::jthread> pool;
    pool.reserve(workers);
    for (size_t i = 0; i < workers; ++i) {
        pool.emplace_back(work);
    }
    // The workers are joined as the pool goes: every source has been taken and answered.
}

}  // namespace vazoz
