// What every step of a job is given: its settings, resolved once when it starts, and the sink,
// environment, connections, shelf and stop it shares from novel to novel.
#pragma once

#include <vector>

#include "download/download_destination.h"
#include "download/download_environment.h"
#include "download/download_sink.h"
#include "download/download_tuning.h"
#include "net/page_fetcher.h"
#include "net/stop.h"
#include "text/text.h"

namespace vazoz {

// The settings of a job, read from the settings file (or the environment's overrides) once per
// job, not per novel.
struct JobSettings {
    ChosenFormat format;    // of a new book
    DownloadTuning tuning;  // how hard the job tries
    Text folder;            // where new books go
};

JobSettings ResolveJobSettings(const DownloadEnvironment& env);

// One fetcher per parallel chapter, whose connections stay open from novel to novel.
struct JobNetwork {
    std::vector<PageFetcher> fetchers;
};

JobNetwork MakeJobNetwork(const DownloadTuning& tuning);

class JobShelf;

struct JobContext {
    DownloadSink& sink;  // passes nothing on after a stop (StopGuardedSink)
    const DownloadEnvironment& env;
    const JobSettings& settings;
    JobNetwork& network;
    JobShelf& shelf;
    StopToken stop;
};

}  // namespace vazoz
