// Pause, resume and stop for a worker thread, taking effect at the worker's safe points.
//
// A stop also requests the stop token, so a transfer in flight is abandoned at once; a pause
// lets the current step finish and holds the worker at its next checkpoint.
#pragma once

#include <condition_variable>
#include <mutex>

#include "net/stop.h"

namespace vazoz {

class RunControl {
  public:
    void Pause();
    void Resume();
    void Stop();

    // Called by the worker before each page and each row: blocks while paused; false once the
    // run is stopped, and the worker must then end without touching anything more.
    bool Checkpoint();

    bool Paused() const;
    bool Stopped() const;
    StopToken Token() const { return stopSource_.get_token(); }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool paused_ = false;
    bool stopped_ = false;
    StopSource stopSource_;
};

}  // namespace vazoz
