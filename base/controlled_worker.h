// At most one worker thread under a RunControl. Stopping never waits for the thread, so the UI
// thread cannot be held by a thread that waits for it; the stopped thread is joined when the
// next run starts or when the worker is destroyed, and by then its transfers have been aborted.
#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "base/run_control.h"

namespace vazoz {

class ControlledWorker {
  public:
    ControlledWorker() = default;
    ControlledWorker(const ControlledWorker&) = delete;
    ControlledWorker& operator=(const ControlledWorker&) = delete;
    // Stops the thread and joins it.
    ~ControlledWorker();

    // Stops and joins the previous thread, then runs `body` on a new one with a fresh control.
    void Start(std::function<void(RunControl&)> body);
    // Without a thread these do nothing.
    void Pause();
    void Resume();
    void Stop();
    // Stops the thread and waits for it to end.
    void StopAndJoin();

  private:
    std::unique_ptr<RunControl> control_;
    std::thread thread_;
};

}  // namespace vazoz
