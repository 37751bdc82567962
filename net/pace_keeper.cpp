#include "net/pace_keeper.h"

#include <algorithm>

namespace vazoz {

PaceKeeper& PaceKeeper::Shared() {
    static PaceKeeper keeper;
    return keeper;
}

bool PaceKeeper::Admit(std::string_view key, int requests, std::chrono::milliseconds per,
                       const StopToken& stop) {
    requests = std::max(requests, 1);
    std::unique_lock lock(mutex_);
    auto found = starts_.find(key);
    if (found == starts_.end()) {
        found = starts_.emplace(std::string(key), std::deque<Clock::time_point>()).first;
    }
    std::deque<Clock::time_point>& starts = found->second;
    // The turn is taken now, under the lock, so that requests keep the order they asked in and
    // none waits for a turn another took.
    Clock::time_point turn = Clock::now();
    if (static_cast<int>(starts.size()) >= requests) {
        turn = std::max(turn, starts[starts.size() - static_cast<size_t>(requests)] + per);
    }
    starts.push_back(turn);
    while (static_cast<int>(starts.size()) > requests) {
        starts.pop_front();
    }
    stopped_.wait_until(lock, stop, turn, [] { return false; });
    return !stop.stop_requested();
}

}  // namespace vazoz
