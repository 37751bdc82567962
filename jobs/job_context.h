// What every step of a job is given: its settings, resolved once when it starts, and the sink,
// environment, connections, shelf and stop it shares from novel to novel.
#pragma once

#include <vector>

#include "download/download_destination.h"
#include "download/download_environment.h"
#include "download/download_sink.h"
#include "download/download_tuning.h"
#include "net/host_gate.h"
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

// The connections of a job, shared by every novel it works on at once: at most
// tuning.connectionsPerHost to one host, kept open from page to page and novel to novel.
class JobGate : public HostGate {
  public:
    explicit JobGate(const DownloadTuning& tuning);
};

// The fetchers of one novel at a time: one per parallel chapter, each request over `gate`.
struct JobNetwork {
    std::vector<PageFetcher> fetchers;
};

JobNetwork MakeJobNetwork(const DownloadTuning& tuning, HostGate& gate);

class JobShelf;
class NovelTurn;

struct JobContext {
    DownloadSink& sink;  // passes nothing on after a stop (StopGuardedSink)
    const DownloadEnvironment& env;
    const JobSettings& settings;
    JobNetwork& network;
    JobShelf& shelf;
    StopToken stop;
    // The novel's place among the novels of its job that claim a file and a shelf entry (see
    // NovelTurn); null when it has none to wait for.
    NovelTurn* turn = nullptr;
};

}  // namespace vazoz
