// The pace a site asks of its readers: at most N requests within any span of T. One keeper
// serves the whole process, so that every request made for a site (its searches beside other
// sources, the novels of a job side by side, a test of its source) keeps the one pace, however
// many threads make them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "net/stop.h"

namespace vazoz {

class PaceKeeper {
  public:
    using Clock = std::chrono::steady_clock;

    // The keeper of this process.
    static PaceKeeper& Shared();

    // Waits until one more request under `key` may start without more than `requests` of them
    // starting within any `per`, and counts it as started then. Requests are let through in the
    // order they asked. False, without waiting further, when `stop` came first (the turn it
    // was given is then spent).
    bool Admit(std::string_view key, int requests, std::chrono::milliseconds per,
               const StopToken& stop = {});

  private:
    std::mutex mutex_;
    std::condition_variable_any stopped_;  // only woken by a stop request
    // For each key, the start times of its latest requests (at most `requests` of them).
    std::map<std::string, std::deque<Clock::time_point>, std::less<>> starts_;
};

}  // namespace vazoz
