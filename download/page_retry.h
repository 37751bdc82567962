// One chapter list or chapter of a download, asked again while its fault says that can help.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "download/download_tuning.h"
#include "net/stop.h"
#include "sites/page_fault.h"
#include "text/run_outcome.h"

namespace vazoz {

struct PageAttempts {
    // Done when a try came (the try keeps what came), else the fault of the last try.
    RunOutcome<std::monostate, PageFault> end = RunOutcome<std::monostate, PageFault>::Stopped();
    std::vector<PageFault> retryFaults;  // the fault of the try before each retry, in order
};

// One try: nullopt when what was asked came, else why not.
using PageTry = std::function<std::optional<PageFault>(const StopToken& stop)>;

// Tries up to 1 + tuning.retries times while the fault is a page fault; a content fault ends the
// tries at once. Before retry k it waits tuning.retryWait × k, or the seconds of a 429's or
// 503's "Retry-After" (at most DownloadTuning::kMaxRetryAfter); a stop request ends the wait
// and the request in flight at once. `beforeWait`, when given, runs before each of those waits.
PageAttempts FetchWithRetries(const PageTry& fetch, const DownloadTuning& tuning,
                              const StopToken& stop, const std::function<void()>& beforeWait = {});

// Sleeps `duration` unless a stop request comes first; false when it came.
bool WaitUnlessStopped(std::chrono::milliseconds duration, const StopToken& stop);

}  // namespace vazoz
