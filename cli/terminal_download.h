// The download of one row, as `download` and `get` run it in a terminal.
#pragma once

#include "base/result_table.h"
#include "cli/interrupt_watcher.h"
#include "download/download_environment.h"
#include "net/stop.h"

namespace vazoz::cli {

// Downloads row `row` of `table` as the download window does, the log on standard output, and
// gives the command's exit status: whole, not whole, or interrupted through `watcher` (which
// stops `stop`).
int DownloadRowInTerminal(const ResultTable& table, int row, const DownloadEnvironment& env,
                          const StopSource& stop, const InterruptWatcher& watcher);

}  // namespace vazoz::cli
