#include "download/ordered_fetch.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace vazoz {

void FetchInOrder(int count, std::vector<PageFetcher>& fetchers, const FetchPage& fetch,
                  const TakePage& take, const StopToken& stop) {
    const int workers = static_cast<int>(fetchers.size());
    if (count <= 0 || workers == 0) {
        return;
    }
    StopSource run;  // ends the workers: a stop of the caller's, or the end of the run
    std::stop_callback forward(stop, [&run] { run.request_stop(); });
    const StopToken ended = run.get_token();

    std::mutex mutex;
    std::condition_variable_any changed;
    std::map<int, PageAttempts> arrived;
    int nextPage = 0;
    int taken = 0;

    auto work = [&](PageFetcher& fetcher) {
        for (;;) {
            int page = 0;
            {
                std::unique_lock lock(mutex);
                const bool mayStart = changed.wait(
                    lock, ended, [&] { return nextPage >= count || nextPage < taken + workers; });
                if (!mayStart || nextPage >= count) {
                    return;
                }
                page = nextPage++;
            }
            PageAttempts attempts = fetch(fetcher, page, ended);
            std::lock_guard lock(mutex);
            arrived.emplace(page, std::move(attempts));
            changed.notify_all();
        }
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(fetchers.size());
        for (PageFetcher& fetcher : fetchers) {
            threads.emplace_back([&work, &fetcher] { work(fetcher); });
        }
        for (int page = 0; page < count; ++page) {
            PageAttempts attempts;
            {
                std::unique_lock lock(mutex);
                if (!changed.wait(lock, ended, [&] { return arrived.contains(page); })) {
                    break;
                }
                auto held = arrived.find(page);
                attempts = std::move(held->second);
                arrived.erase(held);
            }
            // A page that ends the run frees no worker: nothing after it may be requested.
            if (!take(page, attempts)) {
                break;
            }
            std::lock_guard lock(mutex);
            taken = page + 1;
            changed.notify_all();
        }
        run.request_stop();
    }  // the workers are joined here, before what they share goes away
}

}  // namespace vazoz
