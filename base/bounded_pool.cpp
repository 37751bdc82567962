#include "base/bounded_pool.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace vazoz {

void RunOnBoundedPool(std::size_t count, int inFlight, const std::function<void(std::size_t)>& task,
                      StopToken stop) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < count && !stop.stop_requested(); i = next++) {
            task(i);
        }
    };
    const std::size_t workers = std::min(count, static_cast<std::size_t>(std::max(inFlight, 1)));
    std::vector<std::jthread> pool;
    pool.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i) {
        pool.emplace_back(work);
    }
    // The threads are joined as the pool goes: every task taken has ended.
}

}  // namespace vazoz
