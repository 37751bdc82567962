#include "cli/source_folder.h"

#include <algorithm>
#include <iostream>

#include "net/encoding.h"
#include "sites/registry.h"

namespace vazoz::cli {

rules::SourceStore OpenSourceStore() {
    rules::SourceStore store(rules::SourceFolder());
    for (const std::string& line : store.Load()) {
        std::cerr << line << '\n';
    }
    return store;
}

std::vector<BuiltInSource> BuiltInSources(const SiteSettings& sites) {
    std::vector<BuiltInSource> builtIns;
    for (const BookSource* source : AllSources()) {
        builtIns.push_back({GbkToUtf8(source->Name()), GbkToUtf8(source->Host(sites))});
    }
    return builtIns;
}

bool IsBuiltInName(std::string_view name) {
    const auto sources = AllSources();
    return std::any_of(sources.begin(), sources.end(), [name](const BookSource* source) {
        return GbkToUtf8(source->Name()) == name;
    });
}

}  // namespace vazoz::cli
