#include "download/ordered_fetch.h"

namespace vazoz {

int InOrderWindow::SpanFor(int workers) {
    return 2 * workers;
}

InOrderWindow::InOrderWindow(int count, int workers, const StopToken& stop)
    : count_(count),
      span_(SpanFor(workers)),
      forward_(stop, ForwardStop{&run_}),
      arrived_(static_cast<std::size_t>(span_), 0) {}

std::optional<int> InOrderWindow::NextPage() {
    std::unique_lock lock(mutex_);
    const StopToken ended = run_.get_token();
    const bool mayStart = roomMade_.wait(
        lock, ended, [this] { return nextPage_ >= count_ || nextPage_ < taken_ + span_; });
    if (!mayStart || nextPage_ >= count_) {
        return std::nullopt;
    }
    return nextPage_++;
}

void InOrderWindow::Arrived(int page) {
    bool awaited = false;
    {
        std::lock_guard lock(mutex_);
        arrived_[static_cast<std::size_t>(SlotOf(page))] = 1;
        awaited = page == taken_;  // the taker waits for the oldest page not taken, no other
    }
    if (awaited) {
        arrival_.notify_one();
    }
}

bool InOrderWindow::WaitFor(int page) {
    std::unique_lock lock(mutex_);
    const StopToken ended = run_.get_token();
    arrival_.wait(lock, ended,
                  [this, page] { return arrived_[static_cast<std::size_t>(SlotOf(page))] != 0; });
    return !ended.stop_requested();
}

InOrderWindow::Wait InOrderWindow::WaitFor(int page, std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    const StopToken ended = run_.get_token();
    const bool arrived = arrival_.wait_for(lock, ended, patience, [this, page] {
        return arrived_[static_cast<std::size_t>(SlotOf(page))] != 0;
    });
    if (ended.stop_requested()) {
        return Wait::kEnded;
    }
    return arrived ? Wait::kArrived : Wait::kStillWaiting;
}

void InOrderWindow::Taken(int page) {
    {
        std::lock_guard lock(mutex_);
        arrived_[static_cast<std::size_t>(SlotOf(page))] = 0;
        taken_ = page + 1;
    }
    roomMade_.notify_one();
}

}  // namespace vazoz
