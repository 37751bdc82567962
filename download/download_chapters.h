// Downloading one novel's chapters into its open file.
#pragma once

#include "download/download_environment.h"
#include "download/download_sink.h"
#include "download/output_file.h"
#include "net/stop.h"

namespace vazoz {

enum class ChaptersOutcome {
    kDone,         // every chapter of the list was written (also: an empty list, a foreign site)
    kWriteFailed,  // the file refused a record; no further chapter was requested (file.Error())
    kStopped,      // a stop request came; nothing was written or reported after it
};

// Fetches the chapter list of the novel at `url` on the site named `source` ("笔趣阁" or
// "乐文"; any other name requests nothing), then each chapter in list order, and writes one
// record per chapter to `file` as soon as it is cleaned. A "章节：" log line follows each record
// when the settings file's chapter-lines key is "真". Only the list and one chapter are held in
// memory at a time. A chapter that has a title but no link is not requested.
ChaptersOutcome DownloadChapters(const Text& source, const Text& url, OutputFile& file,
                                 DownloadSink& sink, const DownloadEnvironment& env,
                                 StopToken stop = {});

}  // namespace vazoz
