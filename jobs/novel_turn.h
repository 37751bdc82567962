// The step of a novel that must come in the job's order even when its novels are worked on side
// by side: a download's claim of a file name and a shelf entry. A novel waits for its turn until
// every earlier novel of the job has claimed its own (or ended without), so names and shelf
// entries come out as in a job of one novel at a time.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "net/stop.h"

namespace vazoz {

class NovelTurns {
  public:
    explicit NovelTurns(int count);

    // Waits until every novel before `novel` has passed; false when a stop came first.
    bool Await(int novel, const StopToken& stop);
    // `novel` has claimed what it claims (or will claim nothing); passing twice is harmless.
    void Pass(int novel);

  private:
    std::vector<char> passed_;
    int allPassedBefore_ = 0;  // every novel before it has passed
    std::mutex mutex_;
    std::condition_variable_any changed_;
};

// One novel's turn: passed at the latest when it goes out of scope, however the novel ends.
class NovelTurn {
  public:
    NovelTurn(NovelTurns& turns, int novel) : turns_(turns), novel_(novel) {}
    ~NovelTurn() { Pass(); }
    NovelTurn(const NovelTurn&) = delete;
    NovelTurn& operator=(const NovelTurn&) = delete;

    bool Await(const StopToken& stop) { return turns_.Await(novel_, stop); }
    void Pass() { turns_.Pass(novel_); }

  private:
    NovelTurns& turns_;
    int novel_;
};

}  // namespace vazoz
