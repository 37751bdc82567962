#include "jobs/novel_queue.h"

#include <algorithm>
#include <set>

#include "net/http.h"

namespace vazoz {

NovelPlan PlanOf(const Text& source, const Text& url) {
    return {UrlHost(url, true), source + '\n' + url};
}

NovelQueue::NovelQueue(const std::vector<NovelPlan>& plans, int perHost)
    : perHost_(std::max(perHost, 1)),
      before_(plans.size(), -1),
      started_(plans.size(), 0),
      done_(plans.size(), 0) {
    std::map<Text, int> lastOfKey;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        hosts_.push_back(plans[i].host);
        if (plans[i].key.empty()) {
            continue;
        }
        const auto [last, first] = lastOfKey.try_emplace(plans[i].key, static_cast<int>(i));
        if (!first) {
            before_[i] = last->second;
            last->second = static_cast<int>(i);
        }
    }
}

int NovelQueue::LanesFor(const std::vector<NovelPlan>& plans, int perHost) {
    std::set<Text> hosts;
    for (const NovelPlan& plan : plans) {
        hosts.insert(plan.host);
    }
    return static_cast<int>(hosts.size()) * std::max(perHost, 1);
}

std::optional<int> NovelQueue::Startable() {
    for (int i = firstWaiting_; i < static_cast<int>(started_.size()); ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        if (started_[at] != 0 || inProgress_[hosts_[at]] >= perHost_ ||
            (before_[at] >= 0 && done_[static_cast<std::size_t>(before_[at])] == 0)) {
            continue;
        }
        started_[at] = 1;
        ++inProgress_[hosts_[at]];
        while (firstWaiting_ < static_cast<int>(started_.size()) &&
               started_[static_cast<std::size_t>(firstWaiting_)] != 0) {
            ++firstWaiting_;
        }
        return i;
    }
    return std::nullopt;
}

std::optional<int> NovelQueue::Next(const StopToken& stop) {
    std::unique_lock lock(mutex_);
    std::optional<int> next;
    changed_.wait(lock, stop, [&] {
        next = Startable();
        return next || firstWaiting_ == static_cast<int>(started_.size());
    });
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    return next;
}

void NovelQueue::Done(int novel) {
    {
        const std::lock_guard lock(mutex_);
        const std::size_t at = static_cast<std::size_t>(novel);
        done_[at] = 1;
        --inProgress_[hosts_[at]];
    }
    changed_.notify_all();
}

}  // namespace vazoz
