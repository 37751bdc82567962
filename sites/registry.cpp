#include "sites/registry.h"

#include <array>

#include "sites/biquge/biquge_source.h"
#include "sites/lewen/lewen_source.h"

namespace vazoz {

std::span<const BookSource* const> AllSources() {
    static const std::array<const BookSource*, 2> sources = {
        &BiqugeSource(),
        &LewenSource(),
    };
    return sources;
}

const BookSource* SourceFor(std::string_view name) {
    for (const BookSource* source : AllSources()) {
        if (source->Name() == name) {
            return source;
        }
    }
    return nullptr;
}

}  // namespace vazoz
