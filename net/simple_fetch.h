// A plain GET with no header lines of ours; the body up to its first zero byte.
#pragma once

#include <functional>

#include "net/stop.h"
#include "text/text.h"

namespace vazoz {

// The body of the answer whatever its status; empty when no whole answer arrived.
Text SimpleFetch(std::string_view url, StopToken stop = {});

// Called (on the calling thread) each time the HTTP client cannot be set up; the window
// layer shows its message box here. Without a reporter nothing is shown.
using ClientFailureReporter = std::function<void()>;
void SetClientFailureReporter(ClientFailureReporter reporter);
// Calls the reporter, when there is one.
void ReportClientFailure();

}  // namespace vazoz
