// The log of a job that works on several novels at once, read as if it worked on one after the
// other: each novel's lines form one block, the blocks in the job's order. The earliest novel
// not done yet writes straight through; a later one's lines wait until every novel before it is
// done. After each novel its closing line, the "k\total" label and the bar follow, in order too.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "download/download_environment.h"
#include "download/download_sink.h"
#include "jobs/novel_end.h"
#include "net/stop.h"

namespace vazoz {

class OrderedNovelLog {
  public:
    // Sets the bar's maximum to `count` and the label to "0\count".
    OrderedNovelLog(int count, DownloadSink& sink, const DownloadEnvironment& env, StopToken stop);
    ~OrderedNovelLog();
    OrderedNovelLog(const OrderedNovelLog&) = delete;
    OrderedNovelLog& operator=(const OrderedNovelLog&) = delete;

    // Where novel `novel` writes its lines (and its chapter count) while it runs.
    DownloadSink& SinkOf(int novel);
    // Novel `novel` is over: `run` says how (nothing for a novel dealt with silently). After a
    // stop only the closing line of the earliest novel then in progress is reported, through
    // DownloadSink::AppendLogAtStop, and nothing after it.
    void End(int novel, std::optional<NovelRun> run);

    // Every novel was reported without a stop.
    bool Complete() const;

  private:
    class Block;

    // Reports the novels that are over from the earliest on; called with the mutex held.
    void ReportEnded();

    const int count_;
    DownloadSink& sink_;
    const DownloadEnvironment& env_;
    const StopToken stop_;
    std::vector<std::unique_ptr<Block>> blocks_;
    mutable std::mutex mutex_;
    int current_ = 0;  // the novel whose lines go straight through
    bool ended_ = false;
};

}  // namespace vazoz
