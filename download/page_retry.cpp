#include "download/page_retry.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "net/encoding.h"

namespace vazoz {

const Text& NoTextReason() {
    return Gbk("页面无正文");
}

bool WaitUnlessStopped(std::chrono::milliseconds duration, const StopToken& stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    return !wake.wait_for(lock, stop, duration, [] { return false; });
}

namespace {

std::chrono::milliseconds WaitBeforeRetry(int retry, const PageResult& last,
                                          const DownloadTuning& tuning) {
    if (last.retryAfterSeconds) {
        return std::min<std::chrono::milliseconds>(std::chrono::seconds(*last.retryAfterSeconds),
                                                   DownloadTuning::kMaxRetryAfter);
    }
    return tuning.retryWait * retry;
}

}  // namespace

PageAttempts FetchWithRetries(PageFetcher& fetcher, const Text& url, PageForm form,
                              const PageCheck& check, const DownloadTuning& tuning,
                              const StopToken& stop) {
    PageAttempts attempts;
    for (int retry = 0;; ++retry) {
        PageResult result = fetcher.Fetch(url, form, stop);
        if (result.failure == PageFailure::kStopped || stop.stop_requested()) {
            attempts.end = PageAttempts::End::kStopped;
            return attempts;
        }
        if (result.Arrived() && check(result.body)) {
            attempts.end = PageAttempts::End::kArrived;
            attempts.page = std::move(result.body);
            return attempts;
        }
        attempts.reason = result.Arrived() ? NoTextReason() : FailureReason(result);
        if (retry == tuning.retries) {
            attempts.end = PageAttempts::End::kFailed;
            return attempts;
        }
        attempts.retryReasons.push_back(attempts.reason);
        if (!WaitUnlessStopped(WaitBeforeRetry(retry + 1, result, tuning), stop)) {
            attempts.end = PageAttempts::End::kStopped;
            return attempts;
        }
    }
}

}  // namespace vazoz
