// Which novel of a job a free lane works on next, when a job works on several at once.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "net/stop.h"
#include "text/text.h"

namespace vazoz {

// What a job knows of a novel before it starts on it.
struct NovelPlan {
    Text host;  // of its chapter list's page (host and port)
    Text key;   // the novel itself (source and URL); empty for a row dealt with silently
};

// The plan of the novel `source` + `url`, whose chapter list is at `url`.
NovelPlan PlanOf(const Text& source, const Text& url);

// The novels of a job in its order, each handed out once: the earliest one whose host has
// fewer than `perHost` novels in progress, and that no earlier novel of the same key is still in
// progress for (a novel twice in one job is worked on twice, one after the other, as a job of
// one novel at a time would). So novels on different hosts do not wait for each other, and one
// host never gets more novels at once than it has connections.
class NovelQueue {
  public:
    NovelQueue(const std::vector<NovelPlan>& plans, int perHost);

    // The next novel to start, waiting while every one left must wait; nothing when every
    // novel has been handed out or a stop came.
    std::optional<int> Next(const StopToken& stop);
    // The novel handed out is over: its host and key are free for the next.
    void Done(int novel);

    // How many lanes can be busy at once at most: `perHost` for each host of the plans.
    static int LanesFor(const std::vector<NovelPlan>& plans, int perHost);

  private:
    std::optional<int> Startable();

    const int perHost_;
    std::vector<Text> hosts_;
    std::vector<int> before_;  // the previous novel of the same key, or -1
    std::vector<char> started_;
    std::vector<char> done_;
    std::map<Text, int> inProgress_;  // by host
    int firstWaiting_ = 0;            // every novel before it has started
    std::mutex mutex_;
    std::condition_variable_any changed_;
};

}  // namespace vazoz
