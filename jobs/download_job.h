// Downloading the selected novels, one book per novel, each put on the bookshelf.
#pragma once

#include <memory>

#include "base/result_table.h"
#include "download/download_environment.h"
#include "download/download_sink.h"
#include "jobs/progress_job.h"
#include "net/stop.h"

namespace vazoz {

// The body of the download worker: rows range.firstRow..range.lastRow of `table`, several at
// once (see RunNovels) and reported in their order, each into <folder>/<title>.txt (the title
// made safe as a file name). Rows the table no longer holds are skipped (they count as dealt
// with, without a log line or a file). A file that cannot be created or written is reported in
// the log instead of the completion line, and the job goes on with the next row. A novel that
// another job (of this process or another) is writing at the time is left to it, with
// "《title》正在由另一个下载写入" as its closing line: it moves the bar and the label on as any
// novel dealt with does, and does not count among the novels written. After a stop the job
// requests nothing and writes nothing more; it reports only how far the earliest novel in
// progress got ("《title》已停止：已保存 K/N 章"). Returns the number of novels whose file was
// written completely.
int DownloadJob(const ResultTable& table, SelectionRange range, DownloadSink& sink,
                const DownloadEnvironment& env, StopToken stop = {});

// The same download as the job of a download window; the worker keeps `table` (a snapshot)
// alive for as long as it runs.
ProgressJob DownloadProgressJob(std::shared_ptr<const ResultTable> table, SelectionRange range,
                                DownloadEnvironment env);

}  // namespace vazoz
