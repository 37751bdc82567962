// One controlled worker thread at a time: stopping never waits for the thread, the next start
// and the destructor join it.
#include "base/controlled_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "tests/support/eventually.h"

namespace vazoz {
namespace {

// A body that works until it is stopped, checking its control the way the ranking list does.
void WorkUntilStopped(RunControl& control, std::atomic<int>& steps) {
    while (control.Checkpoint()) {
        ++steps;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(ControlledWorker, StopReturnsWhileTheThreadIsBusy) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> ended = false;
    ControlledWorker worker;
    worker.Start([released, &ended](RunControl&) {
        released.wait();
        ended = true;
    });
    worker.Stop();  // would never return if it waited for the blocked thread
    EXPECT_FALSE(ended);
    release.set_value();
}

TEST(ControlledWorker, NextStartJoinsTheStoppedRunAndGivesAFreshControl) {
    std::atomic<int> steps = 0;
    std::atomic<bool> firstEnded = false;
    ControlledWorker worker;
    worker.Start([&](RunControl& control) {
        WorkUntilStopped(control, steps);
        firstEnded = true;
    });
    ASSERT_TRUE(test::Eventually([&] { return steps > 0; }));
    worker.Stop();
    std::promise<bool> secondSaw;
    worker.Start(
        [&](RunControl& control) { secondSaw.set_value(firstEnded && control.Checkpoint()); });
    EXPECT_TRUE(secondSaw.get_future().get());
}

TEST(ControlledWorker, PauseHoldsTheRunUntilResumed) {
    std::atomic<int> steps = 0;
    ControlledWorker worker;
    worker.Start([&](RunControl& control) { WorkUntilStopped(control, steps); });
    ASSERT_TRUE(test::Eventually([&] { return steps > 0; }));
    worker.Pause();
    // The step under way when the pause came may still end; none begins after it, however
    // late the thread gets to run.
    const int paused = steps;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_LE(steps, paused + 1);
    const int held = steps;
    worker.Resume();
    EXPECT_TRUE(test::Eventually([&] { return steps > held; }));
}

TEST(ControlledWorker, DestructorEndsAPausedRun) {
    std::atomic<int> steps = 0;
    std::atomic<bool> ended = false;
    {
        ControlledWorker worker;
        worker.Start([&](RunControl& control) {
            WorkUntilStopped(control, steps);
            ended = true;
        });
        worker.Pause();
    }
    EXPECT_TRUE(ended);
}

TEST(ControlledWorker, ControlsWithoutAThreadDoNothing) {
    ControlledWorker worker;
    worker.Pause();
    worker.Resume();
    worker.Stop();
}

}  // namespace
}  // namespace vazoz
