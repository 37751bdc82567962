#include "cli/source_folder.h"

#include <iostream>

#include "sites/rules/run/rule_sources_in_use.h"

namespace vazoz::cli {

rules::SourceStore OpenSourceStore() {
    rules::SourceStore store(rules::SourceFolder());
    for (const std::string& line : store.Load()) {
        std::cerr << line << '\n';
    }
    return store;
}

void UseStoredSources() {
    rules::UseRuleSources(OpenSourceStore());
}

}  // namespace vazoz::cli
