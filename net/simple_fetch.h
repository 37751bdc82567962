// A plain GET with no header lines of ours; the body up to its first zero byte.
#pragma once

#include <functional>

#include "net/page_fetcher.h"
#include "net/stop.h"
#include "text/text.h"

namespace vazoz {

Text SimpleFetch(std::string_view url, StopToken stop = {});
// The same request, its outcome typed: a status of 400 or above is a failure, and the body is
// there only when the page arrived.
PageResult SimpleFetchPage(std::string_view url, StopToken stop = {});

// Called (on the calling thread) each time the HTTP client cannot be set up; the window
// layer shows its message box here. Without a reporter nothing is shown.
using ClientFailureReporter = std::function<void()>;
void SetClientFailureReporter(ClientFailureReporter reporter);

}  // namespace vazoz
