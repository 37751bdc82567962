#include "net/host_gate.h"

#include <algorithm>
#include <utility>

#include "net/http.h"

namespace vazoz {
namespace {

// Connections go to a host and port; two servers of one machine are two hosts.
Text HostOf(std::string_view url) {
    return UrlHost(url, true);
}

}  // namespace

// A kept connection borrowed from the gate, given back however the request ends.
class HostGate::Lease {
  public:
    Lease(HostGate& gate, Text host, std::unique_ptr<PageFetcher> fetcher)
        : gate_(gate), host_(std::move(host)), fetcher_(std::move(fetcher)) {}
    ~Lease() {
        if (fetcher_) {
            gate_.Give(host_, std::move(fetcher_));
        }
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    PageFetcher& Fetcher() { return *fetcher_; }

  private:
    HostGate& gate_;
    Text host_;
    std::unique_ptr<PageFetcher> fetcher_;
};

HostGate::HostGate(int perHost, std::chrono::milliseconds deadline,
                   std::chrono::seconds longestHold)
    : perHost_(std::max(perHost, 1)), deadline_(deadline), longestHold_(longestHold) {}

PageResult HostGate::Pass(std::string_view url, const StopToken& stop,
                          const std::function<PageResult(PageFetcher&)>& request) {
    const Text host = HostOf(url);
    std::unique_ptr<PageFetcher> fetcher = Take(host, stop);
    if (!fetcher) {
        PageResult stopped;
        stopped.failure = PageFailure::kStopped;
        return stopped;
    }
    Lease lease(*this, host, std::move(fetcher));
    PageResult result = request(lease.Fetcher());
    if (result.retryAfterSeconds && *result.retryAfterSeconds > 0) {
        const auto wait = std::min<std::chrono::seconds>(
            std::chrono::seconds(*result.retryAfterSeconds), longestHold_);
        HoldUntil(url, Clock::now() + wait);
    }
    return result;
}

void HostGate::HoldUntil(std::string_view url, Clock::time_point until) {
    {
        const std::lock_guard lock(mutex_);
        Host& host = hosts_[HostOf(url)];
        host.heldUntil = std::max(host.heldUntil, until);
    }
    changed_.notify_all();
}

std::unique_ptr<PageFetcher> HostGate::Take(const Text& name, const StopToken& stop) {
    std::unique_lock lock(mutex_);
    Host& host = hosts_[name];
    while (!stop.stop_requested()) {
        const Clock::time_point heldUntil = host.heldUntil;
        if (Clock::now() < heldUntil) {
            changed_.wait_until(lock, stop, heldUntil, [&] { return host.heldUntil > heldUntil; });
            continue;
        }
        if (!host.idle.empty()) {
            std::unique_ptr<PageFetcher> fetcher = std::move(host.idle.back());
            host.idle.pop_back();
            return fetcher;
        }
        if (host.open < perHost_) {
            ++host.open;
            lock.unlock();
            return std::make_unique<PageFetcher>(deadline_);
        }
        changed_.wait(lock, stop, [&] { return !host.idle.empty() || host.heldUntil > heldUntil; });
    }
    return nullptr;
}

void HostGate::Give(const Text& name, std::unique_ptr<PageFetcher> fetcher) {
    {
        const std::lock_guard lock(mutex_);
        hosts_[name].idle.push_back(std::move(fetcher));
    }
    changed_.notify_all();
}

}  // namespace vazoz
