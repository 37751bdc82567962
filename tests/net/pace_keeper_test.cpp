// The pace a site asks for: at most N requests within any span, over every thread of the
// process, in the order they asked; a stop ends a wait at once.
#include "net/pace_keeper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/build_kind.h"

namespace vazoz {
namespace {

using namespace std::chrono_literals;
using Clock = PaceKeeper::Clock;

TEST(PaceKeeper, NoMoreThanNWithinAnySpanAcrossThreads) {
    PaceKeeper keeper;
    constexpr int kRequests = 3;
    constexpr auto kSpan = 150ms;
    std::mutex mutex;
    std::vector<Clock::time_point> starts;
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(keeper.Admit("http://site.test", kRequests, kSpan));
                const std::lock_guard lock(mutex);
                starts.push_back(Clock::now());
            }
        });
    }
    // Another site's requests are not held by this one's (held, they would wait for the three
    // spans the twelve above take).
    const Clock::time_point other = Clock::now();
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(keeper.Admit("http://other.test", 10, 1000ms));
    }
    EXPECT_LT(Clock::now() - other, 2 * kSpan);
    threads.clear();

    ASSERT_EQ(starts.size(), std::size_t{12});
    std::sort(starts.begin(), starts.end());
    // The times are taken after each thread woke, so a span may look shorter by the time one
    // thread took to wake more than another.
    const auto kWakeSlack = std::chrono::milliseconds(static_cast<int>(10 * test::kSlowness));
    for (size_t i = kRequests; i < starts.size(); ++i) {
        EXPECT_GE(starts[i] - starts[i - kRequests], kSpan - kWakeSlack) << "request " << i;
    }
    EXPECT_GE(starts.back() - starts.front(), 3 * kSpan - kWakeSlack);
}

TEST(PaceKeeper, AStopEndsAWaitAtOnce) {
    PaceKeeper keeper;
    ASSERT_TRUE(keeper.Admit("k", 1, 60s));
    std::stop_source stop;
    const Clock::time_point asked = Clock::now();
    std::jthread stopper([&stop] {
        std::this_thread::sleep_for(50ms);
        stop.request_stop();
    });
    EXPECT_FALSE(keeper.Admit("k", 1, 60s, stop.get_token()));
    EXPECT_LT(Clock::now() - asked, 10s);
}

}  // namespace
}  // namespace vazoz
