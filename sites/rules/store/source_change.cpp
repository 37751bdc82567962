/*
 * Maps a requested change onto the store: a removal goes to Remove, and both switches share
 * SetEnabled, true meaning kEnable.
 */
#include "sites/rules/store/source_change.h"

namespace vazoz::rules {

Expected<void, StoreFault> ChangeSource(SourceStore& store, SourceChange change,
                                        std::string_view url) {
    if (change == SourceChange::kRemove) {
        return store.Remove(url);
    }
    return store.SetEnabled(url, change == SourceChange::kEnable);
}

}  // namespace vazoz::rules
