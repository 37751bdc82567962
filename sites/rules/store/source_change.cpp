#include "sites/rules/store/source_change.h"

namespace vazoz::rules {

Expected<void, StoreFault> ChangeSource(SourceStore& store, SourceChange change,
                                        std::string_view url) {
    if (change == SourceChange::kRemove) {
        return store.Remove(url);
    }
    const RuleSource* source = store.Find(url);
    if (source == nullptr) {
        return Unexpected(StoreFault{StoreFault::kNoSource, {}, {}});
    }
    const bool enabled = change == SourceChange::kEnable;
    if (source->enabled == enabled) {
        return {};
    }
    return store.SetEnabled(url, enabled);
}

}  // namespace vazoz::rules
