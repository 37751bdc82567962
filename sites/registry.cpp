#include "sites/registry.h"

#include <array>
#include <mutex>

#include "sites/biquge/biquge_source.h"
#include "sites/lewen/lewen_source.h"

namespace vazoz {
namespace {

struct AddedSources {
    std::mutex mutex;
    std::vector<const BookSource*> inUse;
    std::vector<std::unique_ptr<const BookSource>> kept;  // every one ever put in use
};

AddedSources& Added() {
    static AddedSources added;
    return added;
}

}  // namespace

std::span<const BookSource* const> AllSources() {
    static const std::array<const BookSource*, 2> sources = {
        &BiqugeSource(),
        &LewenSource(),
    };
    return sources;
}

void UseAddedSources(std::vector<std::unique_ptr<const BookSource>> sources) {
    AddedSources& added = Added();
    std::lock_guard lock(added.mutex);
    added.inUse.clear();
    for (std::unique_ptr<const BookSource>& source : sources) {
        added.inUse.push_back(source.get());
        added.kept.push_back(std::move(source));
    }
}

std::vector<const BookSource*> SourcesInUse() {
    std::vector<const BookSource*> sources(AllSources().begin(), AllSources().end());
    AddedSources& added = Added();
    std::lock_guard lock(added.mutex);
    sources.insert(sources.end(), added.inUse.begin(), added.inUse.end());
    return sources;
}

const BookSource* SourceFor(std::string_view name, std::string_view sourceUrl) {
    for (const BookSource* source : AllSources()) {
        if (source->Name() == name) {
            return source;
        }
    }
    AddedSources& added = Added();
    std::lock_guard lock(added.mutex);
    if (!sourceUrl.empty()) {
        for (const BookSource* source : added.inUse) {
            if (source->SourceUrl() == sourceUrl) {
                return source;
            }
        }
    }
    for (const BookSource* source : added.inUse) {
        if (source->Name() == name) {
            return source;
        }
    }
    return nullptr;
}

}  // namespace vazoz
