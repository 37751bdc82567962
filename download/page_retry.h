// One page of a download, tried again while it does not arrive whole with its markers.
#pragma once

#include <functional>
#include <vector>

#include "download/download_tuning.h"
#include "net/page_failure_reason.h"
#include "net/page_fetcher.h"
#include "net/stop.h"
#include "text/run_outcome.h"

namespace vazoz {

// Why a page of a download did not come: it did not arrive (the fetcher's failure and the
// status of the answer), or it arrived without the text its reader cuts out.
struct PageFault {
    PageFailure failure = PageFailure::kNone;  // kNone: it arrived, but without its markers
    long status = 0;

    bool operator==(const PageFault&) const = default;
};

// What the log says of the fault (GBK): "页面无正文", or FailureReason's "连接失败", "超时", ...
Text ReasonOf(const PageFault& fault);

struct PageAttempts {
    // The page when it arrived whole, else the fault of the last try.
    RunOutcome<Text, PageFault> page = RunOutcome<Text, PageFault>::Stopped();
    std::vector<PageFault> retryFaults;  // the fault of the try before each retry, in order
};

// True when the page holds what its reader cuts out (its start and end markers).
using PageCheck = std::function<bool(const Text& page)>;
// One try at the page.
using PageTry = std::function<PageResult(const StopToken& stop)>;

// Tries the page up to 1 + tuning.retries times. Before retry k it waits tuning.retryWait × k,
// or the seconds of a 429's or 503's "Retry-After" (at most DownloadTuning::kMaxRetryAfter);
// a stop request ends the wait and the request in flight at once. `beforeWait`, when given,
// runs before each of those waits.
PageAttempts FetchWithRetries(const PageTry& fetch, const PageCheck& check,
                              const DownloadTuning& tuning, const StopToken& stop,
                              const std::function<void()>& beforeWait = {});

// Sleeps `duration` unless a stop request comes first; false when it came.
bool WaitUnlessStopped(std::chrono::milliseconds duration, const StopToken& stop);

}  // namespace vazoz
