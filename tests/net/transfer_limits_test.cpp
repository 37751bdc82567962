// Rules both fetchers share: a stop ends a stalled transfer at once, an endless body is dropped.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include "net/http.h"
#include "net/simple_fetch.h"
#include "net/transfer.h"
#include "tests/net/loopback_server.h"

namespace vazoz {
namespace {

using test::LoopbackServer;
using Fetcher = std::function<std::string(const std::string& url, StopToken stop)>;

struct FetcherCase {
    const char* name;
    Fetcher fetch;
};

// Names the case in test listings.
void PrintTo(const FetcherCase& c, std::ostream* os) {
    *os << c.name;
}

const FetcherCase kFetchers[] = {
    {"Bytes",
     [](const std::string& url, StopToken stop) { return HttpRequestBytes(url, stop).raw; }},
    {"Text", [](const std::string& url, StopToken stop) { return HttpRequestText(url, stop); }},
    {"Simple", [](const std::string& url, StopToken stop) { return SimpleFetch(url, stop); }},
};

struct StallCase {
    const char* path;
    FetcherCase fetcher;
};

// Names the case in test listings.
void PrintTo(const StallCase& c, std::ostream* os) {
    *os << c.path << " " << c.fetcher.name;
}

class StopStalled : public testing::TestWithParam<StallCase> {};

TEST_P(StopStalled, EndsAtOnce) {
    LoopbackServer server;
    StopSource source;
    auto call = std::async(std::launch::async, [&] {
        return GetParam().fetcher.fetch(server.Address(GetParam().path), source.get_token());
    });
    ASSERT_TRUE(server.WaitForStall());
    // Let the client settle into waiting on the silent server.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto stoppedAt = std::chrono::steady_clock::now();
    source.request_stop();
    ASSERT_EQ(call.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // The stop wakes the transfer itself; waiting for libcurl's own once-a-second progress
    // call would take up to a second.
    EXPECT_LT(std::chrono::steady_clock::now() - stoppedAt, std::chrono::milliseconds(250));
    EXPECT_EQ(call.get(), "");
}

std::vector<StallCase> StallCases() {
    std::vector<StallCase> cases;
    for (const char* path : {LoopbackServer::kStallBeforeHeaders, LoopbackServer::kStallInBody}) {
        for (const FetcherCase& fetcher : kFetchers) {
            cases.push_back({path, fetcher});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, StopStalled, testing::ValuesIn(StallCases()),
                         [](const testing::TestParamInfo<StallCase>& info) {
                             const bool beforeHeaders = std::string(info.param.path) ==
                                                        LoopbackServer::kStallBeforeHeaders;
                             return std::string(beforeHeaders ? "BeforeHeaders" : "InBody") +
                                    info.param.fetcher.name;
                         });

class EndlessBody : public testing::TestWithParam<FetcherCase> {};

TEST_P(EndlessBody, IsDroppedPastTheCap) {
    LoopbackServer server;
    EXPECT_EQ(GetParam().fetch(server.Address(LoopbackServer::kEndlessBody), {}), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, EndlessBody, testing::ValuesIn(kFetchers),
                         [](const testing::TestParamInfo<FetcherCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(StopRequestedBefore, SendsNothing) {
    LoopbackServer server;
    StopSource source;
    source.request_stop();
    for (const FetcherCase& fetcher : kFetchers) {
        SCOPED_TRACE(fetcher.name);
        EXPECT_EQ(fetcher.fetch(server.Address("/x"), source.get_token()), "");
    }
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace vazoz
