#include "download/page_retry.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "net/encoding.h"
#include "net/page_failure_reason.h"

namespace vazoz {

Text ReasonOf(const PageFault& fault) {
    if (fault.failure == PageFailure::kNone) {
        return Gbk("页面无正文");
    }
    return FailureReason(fault.failure, fault.status);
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

PageAttempts FetchWithRetries(const PageTry& fetch, const PageCheck& check,
                              const DownloadTuning& tuning, const StopToken& stop,
                              const std::function<void()>& beforeWait) {
    using Page = RunOutcome<Text, PageFault>;
    PageAttempts attempts;
    for (int retry = 0;; ++retry) {
        PageResult result = fetch(stop);
        if (result.failure == PageFailure::kStopped || stop.stop_requested()) {
            attempts.page = Page::Stopped();
            return attempts;
        }
        if (result.Arrived() && check(result.body)) {
            attempts.page = Page::Done(std::move(result.body));
            return attempts;
        }
        const PageFault fault{result.failure, result.status};
        if (retry == tuning.retries) {
            attempts.page = Page::Failed(fault);
            return attempts;
        }
        attempts.retryFaults.push_back(fault);
        if (beforeWait) {
            beforeWait();
        }
        if (!WaitUnlessStopped(WaitBeforeRetry(retry + 1, result, tuning), stop)) {
            attempts.page = Page::Stopped();
            return attempts;
        }
    }
}

}  // namespace vazoz
