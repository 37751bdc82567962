/*
 * Keeps one process-wide table of variables, bounded by kKeptHits. Both functions build the same
 * key and hold the store's mutex throughout, and a reader gets a copy, so nothing refers into the
 * table once the lock is released.
 */
#include "sites/rules/run/hit_variables.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace vazoz::rules {
namespace {

// Hits kept at most; the oldest are forgotten first.
constexpr std::size_t kKeptHits = 4096;

// byHit and order hold the same keys, each once; eviction relies on it.
struct HitStore {
    std::mutex mutex;
    std::map<std::string, Variables, std::less<>> byHit;
    std::deque<std::string> order;  // keys of byHit, oldest first
};

HitStore& Store() {
    static HitStore store;
    return store;
}

std::string KeyOf(std::string_view sourceUrl, std::string_view bookUrl) {
    std::string key(sourceUrl);
    key += '\n';  // in neither address
    key += bookUrl;
    return key;
}

}  // namespace

void RememberHitVariables(std::string_view sourceUrl, std::string_view bookUrl,
                          const Variables& variables) {
    HitStore& store = Store();
    const std::lock_guard lock(store.mutex);
    std::string key = KeyOf(sourceUrl, bookUrl);
    const auto found = store.byHit.find(key);
    if (variables.empty()) {
        if (found != store.byHit.end()) {
            // Erasing the entry alone would leave its key in order: remembering the hit again
            // would queue the key twice, and evicting the first would drop the newer variables.
            found->second.clear();  // its key leaves the order in turn
        }
        return;
    }
    if (found != store.byHit.end()) {
        // The hit keeps its place in order, so an update does not delay its eviction.
        found->second = variables;
        return;
    }
    // The 4097th distinct hit pushes out the first.
    if (store.order.size() == kKeptHits) {
        store.byHit.erase(store.order.front());
        store.order.pop_front();
    }
    store.byHit.emplace(key, variables);
    store.order.push_back(std::move(key));
}

Variables HitVariablesOf(std::string_view sourceUrl, std::string_view bookUrl) {
    HitStore& store = Store();
    const std::lock_guard lock(store.mutex);
    const auto found = store.byHit.find(KeyOf(sourceUrl, bookUrl));
    return found != store.byHit.end() ? found->second : Variables();
}

}  // namespace vazoz::rules
