#include "jobs/novels_side_by_side.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "jobs/novel_turn.h"
#include "jobs/novel_writing.h"
#include "jobs/ordered_novel_log.h"
#include "net/encoding.h"

namespace vazoz {
namespace {

// However many hosts a job's novels are on, it runs no more novels at once than this.
constexpr int kMostNovelsAtOnce = 32;

}  // namespace

int RunNovels(const std::vector<NovelPlan>& plans, const JobContext& job, HostGate& gate,
              const NovelStep& novel) {
    const int count = static_cast<int>(plans.size());
    const DownloadTuning& tuning = job.settings.tuning;
    OrderedNovelLog log(count, job.sink, job.env, job.stop);
    NovelQueue queue(plans, tuning.connectionsPerHost);
    NovelTurns turns(count);
    std::atomic<int> whole = 0;
    auto lane = [&](JobNetwork& network, JobShelf& shelf) {
        while (const std::optional<int> next = queue.Next(job.stop)) {
            std::optional<NovelRun> run;
            {
                NovelTurn turn(turns, *next);
                const JobContext own{log.SinkOf(*next), job.env, job.settings, network, shelf,
                                     job.stop,          &turn};
                run = novel(*next, own);
            }
            if (run && run->end.End() == RunEnd::kDone) {
                ++whole;
            }
            queue.Done(*next);
            log.End(*next, std::move(run));
        }
    };
    const int lanes = job.shelf.Opened()
                          ? std::clamp(NovelQueue::LanesFor(plans, tuning.connectionsPerHost), 1,
                                       std::clamp(count, 1, kMostNovelsAtOnce))
                          : 1;
    {
        std::vector<std::jthread> others;
        others.reserve(static_cast<std::size_t>(lanes - 1));
        for (int i = 1; i < lanes; ++i) {
            others.emplace_back([&] {
                JobNetwork network = MakeJobNetwork(tuning, gate);
                JobShelf shelf(job.env, job.shelf);
                lane(network, shelf);
            });
        }
        lane(job.network, job.shelf);
    }
    if (job.stop.stop_requested() || !log.Complete()) {
        return whole;
    }
    const int seconds = job.sink.StopTimerAndElapsedSeconds();
    job.sink.AppendLog(Stamp(job.env) + Gbk("共用时：") + IntToText(seconds) + Gbk("秒"));
    return whole;
}

}  // namespace vazoz
