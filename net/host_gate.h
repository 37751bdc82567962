// The connections a job keeps to each host, shared by all its novels: at most a fixed number to
// one host at a time, each kept open from page to page, and a host that asked to be left alone
// for a while (a 429's or 503's "Retry-After") gets no request of the job until then.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "net/page_fetcher.h"
#include "net/stop.h"
#include "text/text.h"

namespace vazoz {

class HostGate {
  public:
    using Clock = std::chrono::steady_clock;

    // `perHost` connections to one host at most (1 or more); each request of them bounded by
    // `deadline` as PageFetcher's is; a host is held back for its "Retry-After", but never
    // longer than `longestHold`.
    HostGate(int perHost, std::chrono::milliseconds deadline, std::chrono::seconds longestHold);
    HostGate(const HostGate&) = delete;
    HostGate& operator=(const HostGate&) = delete;

    // Runs `request` on one of the kept connections of `url`'s host (its host and port), once
    // one is free and the host is not held back; a stop while it waits gives a stopped result
    // without a request. An answer that asks to wait holds the host back for that long.
    PageResult Pass(std::string_view url, const StopToken& stop,
                    const std::function<PageResult(PageFetcher&)>& request);

    // Holds every request to `url`'s host back until `until` (a later hold keeps the later end).
    void HoldUntil(std::string_view url, Clock::time_point until);

  private:
    struct Host {
        std::vector<std::unique_ptr<PageFetcher>> idle;  // the most recently used last
        int open = 0;                                    // fetchers made for this host
        Clock::time_point heldUntil{};
    };
    class Lease;

    std::unique_ptr<PageFetcher> Take(const Text& host, const StopToken& stop);
    void Give(const Text& host, std::unique_ptr<PageFetcher> fetcher);

    const int perHost_;
    const std::chrono::milliseconds deadline_;
    const std::chrono::seconds longestHold_;
    std::mutex mutex_;
    std::condition_variable_any changed_;  // a connection came back or a hold was set
    std::map<Text, Host> hosts_;
};

}  // namespace vazoz
