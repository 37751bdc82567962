// One page of a download, tried again while it does not arrive whole with its markers.
#pragma once

#include <functional>
#include <vector>

#include "download/download_tuning.h"
#include "net/page_failure_reason.h"
#include "net/page_fetcher.h"
#include "net/stop.h"

namespace vazoz {

struct PageAttempts {
    enum class End { kArrived, kFailed, kStopped };

    End end = End::kFailed;
    Text page;                       // when it arrived
    Text reason;                     // of the last failure (GBK): "连接失败", "超时", ...
    std::vector<Text> retryReasons;  // the reason of the try before each retry, in order
};

// True when the page holds what its reader cuts out (its start and end markers).
using PageCheck = std::function<bool(const Text& page)>;

// Tries the page up to 1 + tuning.retries times. Before retry k it waits tuning.retryWait × k,
// or the seconds of a 429's or 503's "Retry-After" (at most DownloadTuning::kMaxRetryAfter);
// a stop request ends the wait and the request in flight at once.
PageAttempts FetchWithRetries(PageFetcher& fetcher, const Text& url, PageForm form,
                              const PageCheck& check, const DownloadTuning& tuning,
                              const StopToken& stop);

// The reason for a page that arrived without its markers.
const Text& NoTextReason();  // 页面无正文

// Sleeps `duration` unless a stop request comes first; false when it came.
bool WaitUnlessStopped(std::chrono::milliseconds duration, const StopToken& stop);

}  // namespace vazoz
