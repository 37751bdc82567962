/*
 * Rebuilds the rule sources in use from a store: each source is checked, and the usable ones are
 * wrapped and handed over together in one call.
 */
#include "sites/rules/run/rule_sources_in_use.h"

#include "settings/source_search_settings.h"
#include "sites/registry.h"
#include "sites/rules/run/rule_book_source.h"
#include "sites/rules/store/source_usability.h"

namespace vazoz::rules {

void UseRuleSources(const SourceStore& store) {
    // Read once per call, so a changed time-out reaches the sources only when they are put in use
    // again.
    const std::chrono::milliseconds timeout = LoadSourceSearchSettings().timeout;
    const std::vector<const RuleSource*> stored = store.Sources();
    std::vector<std::unique_ptr<const BookSource>> sources;
    sources.reserve(stored.size());
    for (const RuleSource* source : stored) {
        const Usability usability = CheckSource(*source);
        if (usability.Usable()) {
            sources.push_back(
                std::make_unique<RuleBookSource>(RunnableSource(*source, usability), timeout));
        }
    }
    UseAddedSources(std::move(sources));
}

std::vector<std::string> UseStoredRuleSources() {
    SourceStore store(SourceFolder());
    std::vector<std::string> unreadable = store.Load();
    // Each RuleBookSource holds its own RuleSource, so the store may end with this function.
    UseRuleSources(store);
    return unreadable;
}

}  // namespace vazoz::rules
