#include "cli/terminal_download.h"

#include <iostream>

#include "cli/command.h"
#include "cli/terminal_sink.h"
#include "jobs/download_job.h"

namespace vazoz::cli {

int DownloadRowInTerminal(const ResultTable& table, int row, const DownloadEnvironment& env,
                          const StopSource& stop, const InterruptWatcher& watcher) {
    TerminalSink sink;
    const int whole = DownloadJob(table, SelectionRange{row, row}, sink, env, stop.get_token());
    sink.ClearProgressLine();
    if (watcher.Interrupted()) {
        return kExitInterrupted;
    }
    std::cout << '\n';  // the last line of the log has no line end of its own
    return whole == 1 ? kExitOk : kExitFailed;
}

}  // namespace vazoz::cli
