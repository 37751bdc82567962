// Ctrl-C for a command that runs the catalogue logic: the signal handler only writes one byte
// into a pipe; a watcher thread reads it and calls `onInterrupt` (typically RunControl::Stop),
// which is not safe to call from a signal handler.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace vazoz::cli {

class InterruptWatcher {
  public:
    explicit InterruptWatcher(std::function<void()> onInterrupt);
    ~InterruptWatcher();
    InterruptWatcher(const InterruptWatcher&) = delete;
    InterruptWatcher& operator=(const InterruptWatcher&) = delete;

    bool Interrupted() const { return interrupted_; }

  private:
    void Watch();

    std::function<void()> onInterrupt_;
    std::atomic<bool> interrupted_{false};
    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::thread watcher_;
};

}  // namespace vazoz::cli
