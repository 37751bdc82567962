// The gate of a job's connections: at most N requests to one host at a time over N kept
// connections, other hosts untouched, a host's "Retry-After" holding back every request to it.
#include "net/host_gate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/eventually.h"
#include "testsites/stand_in.h"

namespace vazoz {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::chrono::seconds kLongestHold{30};

// Page `n` of the stand-in: its update page with a query of its own, so faults can tell them
// apart.
Text PageOf(const testsites::StandIn& sites, int n) {
    return sites.UpdatePageUrl() + "?page=" + IntToText(n);
}

PageResult Get(HostGate& gate, const Text& url, const StopToken& stop = {}) {
    return gate.Pass(url, stop, [&](PageFetcher& fetcher) {
        return fetcher.Fetch(url, PageForm::kBytes, stop);
    });
}

// `count` pages of `sites` fetched at once through `gate`, each on a thread of its own; how
// long they took in all.
milliseconds FetchAtOnce(HostGate& gate, const testsites::StandIn& sites, int count) {
    const Clock::time_point start = Clock::now();
    std::vector<std::jthread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] { EXPECT_TRUE(Get(gate, PageOf(sites, i)).Arrived()); });
    }
    threads.clear();
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

TEST(HostGate, AHostGetsAtMostItsConnectionsAndTheyAreKept) {
    for (const int perHost : {1, 3}) {
        testsites::StandIn sites;
        sites.SetFaultForAll(testsites::Fault::Delay(milliseconds(50)));
        HostGate gate(perHost, milliseconds(0), kLongestHold);
        FetchAtOnce(gate, sites, 9);
        EXPECT_EQ(sites.MostRequestsAtOnce(), perHost) << perHost;
        EXPECT_EQ(sites.AcceptedConnections(), perHost) << perHost;
        FetchAtOnce(gate, sites, 9);
        EXPECT_EQ(sites.AcceptedConnections(), perHost) << perHost << ": kept, not opened again";
    }
}

TEST(HostGate, AnotherHostDoesNotWait) {
    testsites::StandIn slow;
    testsites::StandIn quick;
    slow.SetFaultForAll(testsites::Fault::Delay(milliseconds(1500)));
    HostGate gate(1, milliseconds(0), kLongestHold);
    std::jthread busy([&] { Get(gate, PageOf(slow, 1)); });
    ASSERT_TRUE(test::Eventually([&] { return !slow.Requests().empty(); }));
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(Get(gate, PageOf(quick, 1)).Arrived());
    EXPECT_LT(Clock::now() - start, milliseconds(1000));
}

// A 429's "Retry-After" holds back the host for every request through the gate, not only the
// one that got it; another host goes on.
TEST(HostGate, ARetryAfterHoldsBackEveryRequestToItsHost) {
    testsites::StandIn held;
    testsites::StandIn other;
    held.SetFault(PageOf(held, 1),
                  testsites::Fault::Status(429, "slow down").WithRetryAfter(1).FirstRequests(1));
    HostGate gate(4, milliseconds(0), kLongestHold);
    const Clock::time_point start = Clock::now();
    const PageResult refused = Get(gate, PageOf(held, 1));
    EXPECT_EQ(refused.status, 429);
    EXPECT_TRUE(Get(gate, PageOf(other, 2)).Arrived());
    EXPECT_LT(Clock::now() - start, milliseconds(900)) << "another host is not held";
    EXPECT_TRUE(Get(gate, PageOf(held, 2)).Arrived());
    EXPECT_GE(Clock::now() - start, milliseconds(1000));
    EXPECT_EQ(held.Requests().size(), 2u);
}

TEST(HostGate, AHoldIsNeverLongerThanItsLongest) {
    testsites::StandIn sites;
    sites.SetFault(PageOf(sites, 1),
                   testsites::Fault::Status(503, "busy").WithRetryAfter(3600).FirstRequests(1));
    HostGate gate(2, milliseconds(0), std::chrono::seconds(1));
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(Get(gate, PageOf(sites, 1)).status, 503);
    EXPECT_TRUE(Get(gate, PageOf(sites, 1)).Arrived());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
}

// A request waiting for a connection, or for a hold to end, ends at once at a stop, without
// being sent.
TEST(HostGate, AStopWhileWaitingEndsWithoutARequest) {
    for (const bool holding : {false, true}) {
        testsites::StandIn sites;
        sites.SetFault(PageOf(sites, 1), testsites::Fault::Delay(milliseconds(2000)));
        HostGate gate(1, milliseconds(0), kLongestHold);
        std::jthread busy;
        if (holding) {
            gate.HoldUntil(PageOf(sites, 2), Clock::now() + std::chrono::seconds(20));
        } else {
            busy = std::jthread([&] { Get(gate, PageOf(sites, 1)); });
            ASSERT_TRUE(test::Eventually([&] { return !sites.Requests().empty(); }));
        }
        StopSource stop;
        std::jthread stopper([&] {
            std::this_thread::sleep_for(milliseconds(200));
            stop.request_stop();
        });
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(Get(gate, PageOf(sites, 2), stop.get_token()).failure, PageFailure::kStopped);
        EXPECT_LT(Clock::now() - start, milliseconds(1000)) << holding;
        EXPECT_EQ(sites.Requests().size(), holding ? 0u : 1u) << holding;
    }
}

}  // namespace
}  // namespace vazoz
