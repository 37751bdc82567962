// What a progress window runs.
#pragma once

#include <functional>

#include "download/download_sink.h"
#include "net/stop.h"

namespace vazoz {

// A job that reports as a download does (a download, an update of the bookshelf), run on a
// worker: it reports to the sink and ends soon after a stop.
using ProgressJob = std::function<void(DownloadSink&, StopToken)>;

}  // namespace vazoz
