// Many independent tasks on a bounded pool of threads: task i of `count` runs on one of at most
// `inFlight` threads, each taking the next task as it finishes one, so that a thousand sources
// cost as many threads as the limit allows and no more.
#pragma once

#include <cstddef>
#include <functional>

#include "net/stop.h"

namespace vazoz {

// Runs `task(i)` for every i below `count` (in order of taking, each once) and returns when every
// task taken has ended. After a stop request no further task is taken.
void RunOnBoundedPool(std::size_t count, int inFlight, const std::function<void(std::size_t)>& task,
                      StopToken stop = {});

}  // namespace vazoz
