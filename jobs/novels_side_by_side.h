// The frame every job over several novels shares. It works on several novels at once, as many
// as the job's connections to their hosts can serve, and reports them as if one came after the
// other (see OrderedNovelLog).
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "jobs/job_context.h"
#include "jobs/novel_end.h"
#include "jobs/novel_queue.h"

namespace vazoz {

// One novel of the job, by its place in the job's order, run with `job`: the novel's own sink
// (its block of the log), fetchers and shelf connection, and its turn (see NovelTurn). It logs
// its own first line; nothing for a novel dealt with silently.
using NovelStep = std::function<std::optional<NovelRun>(int novel, const JobContext& job)>;

// Runs `novel` for every novel of `plans`, at most tuning.connectionsPerHost of them at once on
// one host (see NovelQueue), each with tuning.parallel fetchers over `gate`. The log gets the bar's
// maximum and the "k\total" label, each novel's block and closing line in order, the bar and the
// label after each, and the "共用时：" line at the end. After a stop every novel in flight ends
// as it does alone, and only the closing line of the earliest of them is reported
// (DownloadSink::AppendLogAtStop). `job` is the job's own context: its sink, its shelf (used by
// the first lane, the others open their own connections to it) and its fetchers (the first
// lane's). A job whose shelf could not be opened works on one novel at a time. Returns the
// number of novels that came out whole.
int RunNovels(const std::vector<NovelPlan>& plans, const JobContext& job, HostGate& gate,
              const NovelStep& novel);

}  // namespace vazoz
