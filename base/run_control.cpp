#include "base/run_control.h"

namespace vazoz {

void RunControl::Pause() {
    std::lock_guard lock(mutex_);
    paused_ = true;
}

void RunControl::Resume() {
    {
        std::lock_guard lock(mutex_);
        paused_ = false;
    }
    changed_.notify_all();
}

void RunControl::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    stopSource_.request_stop();
    changed_.notify_all();
}

bool RunControl::Checkpoint() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !paused_ || stopped_; });
    return !stopped_;
}

bool RunControl::Paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

bool RunControl::Stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
}

}  // namespace vazoz
