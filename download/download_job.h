// Downloading the selected novels, one text file per novel.
#pragma once

#include <functional>

#include "app/result_table.h"
#include "download/download_sink.h"
#include "download/time_text.h"
#include "net/stop.h"
#include "settings/site_settings.h"

namespace vazoz {

struct DownloadEnvironment {
    SiteSettings sites;
    Text settingsFile;                         // where the folder and chapter-lines keys live
    std::function<DateTime()> now = LocalNow;  // the clock of the log's time stamps
    Text folderOverride;                       // when not empty, used instead of the setting
};

// The body of the download worker: rows range.firstRow..range.lastRow of `table`, in order.
// After a stop the job requests nothing, writes nothing and reports nothing more.
// Returns the number of novels whose file was written completely.
int DownloadJob(const ResultTable& table, SelectionRange range, DownloadSink& sink,
                const DownloadEnvironment& env, StopToken stop = {});

}  // namespace vazoz
