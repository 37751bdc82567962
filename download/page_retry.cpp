#include "download/page_retry.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace vazoz {

bool WaitUnlessStopped(std::chrono::milliseconds duration, const StopToken& stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    return !wake.wait_for(lock, stop, duration, [] { return false; });
}

namespace {

std::chrono::milliseconds WaitBeforeRetry(int retry, const PageFault& last,
                                          const DownloadTuning& tuning) {
    if (last.retryAfterSeconds) {
        return std::min<std::chrono::milliseconds>(std::chrono::seconds(*last.retryAfterSeconds),
                                                   DownloadTuning::kMaxRetryAfter);
    }
    return tuning.retryWait * retry;
}

}  // namespace

PageAttempts FetchWithRetries(const PageTry& fetch, const DownloadTuning& tuning,
                              const StopToken& stop, const std::function<void()>& beforeWait) {
    using End = RunOutcome<std::monostate, PageFault>;
    PageAttempts attempts;
    for (int retry = 0;; ++retry) {
        std::optional<PageFault> fault = fetch(stop);
        if ((fault && fault->failure == PageFailure::kStopped) || stop.stop_requested()) {
            attempts.end = End::Stopped();
            return attempts;
        }
        if (!fault) {
            attempts.end = End::Done({});
            return attempts;
        }
        if (fault->Final() || retry == tuning.retries) {
            attempts.end = End::Failed(*std::move(fault));
            return attempts;
        }
        attempts.retryFaults.push_back(*fault);
        if (beforeWait) {
            beforeWait();
        }
        if (!WaitUnlessStopped(WaitBeforeRetry(retry + 1, *fault, tuning), stop)) {
            attempts.end = End::Stopped();
            return attempts;
        }
    }
}

}  // namespace vazoz
