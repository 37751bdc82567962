#include "catalogue/built_in_sources.h"

#include <algorithm>

#include "net/encoding.h"
#include "sites/registry.h"

namespace vazoz {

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

}  // namespace vazoz
