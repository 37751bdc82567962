#include "jobs/novel_turn.h"

namespace vazoz {

NovelTurns::NovelTurns(int count) : passed_(static_cast<std::size_t>(count), 0) {}

bool NovelTurns::Await(int novel, const StopToken& stop) {
    std::unique_lock lock(mutex_);
    return changed_.wait(lock, stop, [&] { return allPassedBefore_ >= novel; });
}

void NovelTurns::Pass(int novel) {
    {
        const std::lock_guard lock(mutex_);
        passed_[static_cast<std::size_t>(novel)] = 1;
        while (allPassedBefore_ < static_cast<int>(passed_.size()) &&
               passed_[static_cast<std::size_t>(allPassedBefore_)] != 0) {
            ++allPassedBefore_;
        }
    }
    changed_.notify_all();
}

}  // namespace vazoz
