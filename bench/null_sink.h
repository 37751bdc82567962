// A download sink that shows nothing: the benchmarks time the job, not its log.
#pragma once

#include "download/download_sink.h"

namespace vazoz::bench {

class NullSink : public DownloadSink {
  public:
    void SetProgressMaximum(int) override {}
    void SetProgress(int) override {}
    void SetLabel(const Text&) override {}
    void AppendLog(const Text&) override {}
    int StopTimerAndElapsedSeconds() override { return 0; }
};

}  // namespace vazoz::bench
