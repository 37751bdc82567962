// The search over rule sources: every source asked for the word by a bounded pool of worker
// threads, so that a thousand sources cost as many threads as the limit allows and no more.
// Texts are UTF-8.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

#include "net/stop.h"
#include "sites/rules/run/source_runner.h"
#include "sites/rules/store/source_store.h"

namespace vazoz {

// What one source's search gave: every hit it returned, or why it gave none.
struct SourceSearchReport {
    const rules::RuleSource& source;
    const rules::RunResult<std::vector<rules::SearchHit>>& hits;
};

struct SourceSearchLimits {
    int inFlight = 16;  // searches at once; at least one
    std::chrono::milliseconds timeout = rules::kSourceCallTimeout;  // each source's own
};

// The enabled, usable sources of the store, in its order, as the engine runs them (the rules
// that cannot run here emptied).
std::vector<rules::RuleSource> SearchableSources(const rules::SourceStore& store);

// Asks every source for `word`, at most `limits.inFlight` at once, each worker taking the next
// source in order. `report` is called once for each source as its search ends, one call at a
// time, on a worker thread; nothing is reported of a search a stop request ended. Returns when
// every search has ended.
void SearchRuleSources(const std::vector<rules::RuleSource>& sources, std::string_view word,
                       const SourceSearchLimits& limits,
                       const std::function<void(const SourceSearchReport&)>& report,
                       StopToken stop = {});

}  // namespace vazoz
