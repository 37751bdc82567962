// The page fetcher against the stand-in's network: kept connections, the round trip of --rtt,
// faults for the first requests only, and the reason a page did not arrive.
#include <gtest/gtest.h>

#include <thread>

#include "net/http.h"
#include "net/page_fetcher.h"
#include "tests/support/build_kind.h"
#include "tests/support/eventually.h"
#include "testsites/stand_in.h"

namespace vazoz::testsites {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

Text ChapterUrl(const StandIn& sites, int number) {
    return sites.Chapter(sites.Novels().front(), number).url;
}

struct FailureCase {
    const char* name;
    Fault fault;
    PageFailure failure;
    long status;
};

class PageFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(PageFailures, NameWhyThePageDidNotArrive) {
    StandIn sites;
    const Text url = sites.RankingUrl(1);
    sites.SetFault(url, GetParam().fault);
    PageFetcher fetcher(500ms);
    const PageResult result = fetcher.Fetch(url, PageForm::kBytes, {});
    EXPECT_EQ(result.failure, GetParam().failure);
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_TRUE(result.body.empty());
    // The same fetcher goes on with the next page.
    sites.ClearFaults();
    EXPECT_EQ(fetcher.Fetch(url, PageForm::kBytes, {}).body, ToText(HttpRequestBytes(url)));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PageFailures,
    testing::Values(FailureCase{"Reset", Fault::Reset(), PageFailure::kConnection, 0},
                    FailureCase{"ShortBody", Fault::ShortBody(), PageFailure::kConnection, 200},
                    FailureCase{"BrokenChunks", Fault::BrokenChunks(), PageFailure::kConnection,
                                200},
                    FailureCase{"Timeout", Fault::Delay(3s), PageFailure::kTimeout, 0},
                    FailureCase{"Busy", Fault::Status(503, "busy"), PageFailure::kStatus, 503},
                    FailureCase{"NotFound", Fault::Status(404, ""), PageFailure::kStatus, 404},
                    FailureCase{"StallPastDeadline", Fault::Stall(3s), PageFailure::kTimeout, 200}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(PageFetcher, ARefusedConnectionIsAConnectionFailure) {
    Text url;
    {
        StandIn gone;
        url = gone.RankingUrl(1);
    }
    PageFetcher fetcher;
    const PageResult result = fetcher.Fetch(url, PageForm::kBytes, {});
    EXPECT_EQ(result.failure, PageFailure::kConnection);
    EXPECT_EQ(result.status, 0);
}

TEST(PageFetcher, AStopEndsAStalledPageAtOnce) {
    StandIn sites;
    const Text url = sites.RankingUrl(1);
    sites.SetFault(url, Fault::Stall(30s));
    StopSource stop;
    // Once the page is on its way, half of it sent and the rest held back.
    std::jthread stopper([&] {
        EXPECT_TRUE(test::Eventually([&] { return !sites.Requests().empty(); }));
        stop.request_stop();
    });
    PageFetcher fetcher;
    const auto start = Clock::now();
    EXPECT_EQ(fetcher.Fetch(url, PageForm::kBytes, stop.get_token()).failure,
              PageFailure::kStopped);
    EXPECT_LT(Clock::now() - start, 2s);
}

TEST(PageFetcher, ReadsRetryAfterOfABusyServerOnly) {
    const struct {
        int status;
        int retryAfter;  // -1: none sent
        std::optional<int> read;
    } cases[] = {{503, 7, 7}, {429, 0, 0}, {503, -1, std::nullopt}, {500, 7, std::nullopt}};
    StandIn sites;
    const Text url = sites.RankingUrl(1);
    PageFetcher fetcher;
    for (const auto& c : cases) {
        sites.SetFault(url, Fault::Status(c.status, "").WithRetryAfter(c.retryAfter));
        const PageResult result = fetcher.Fetch(url, PageForm::kBytes, {});
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.retryAfterSeconds, c.read) << c.status << " " << c.retryAfter;
    }
}

TEST(PageFetcher, RetryAfterTakesWholeSecondsOnly) {
    const struct {
        const char* block;
        std::optional<int> seconds;
    } cases[] = {
        {"HTTP/1.1 503 x\r\nRetry-After: 12\r\n\r\n", 12},
        {"HTTP/1.1 503 x\r\nretry-after:3 \r\n\r\n", 3},
        {"HTTP/1.1 503 x\r\nRetry-After: Fri, 31 Dec 1999 23:59:59 GMT\r\n\r\n", std::nullopt},
        {"HTTP/1.1 503 x\r\nRetry-After: -1\r\n\r\n", std::nullopt},
        {"HTTP/1.1 503 x\r\nX-Retry-After: 5\r\n\r\n", std::nullopt},
        {"", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(RetryAfterSeconds(c.block), c.seconds) << c.block;
    }
}

TEST(PageFetcher, SendsWhatAOneOffRequestSendsOverOneKeptConnection) {
    StandIn sites;
    const Text url = ChapterUrl(sites, 1);
    const Text once = ToText(HttpRequestBytes(url));
    const int before = sites.AcceptedConnections();
    PageFetcher fetcher;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(fetcher.Fetch(url, PageForm::kBytes, {}).body, once);
    }
    EXPECT_EQ(sites.AcceptedConnections(), before + 1);

    const std::vector<LoggedRequest> log = sites.Requests();
    ASSERT_EQ(log.size(), 6u);
    for (const LoggedRequest& kept : log) {
        EXPECT_EQ(kept.method, log[0].method);
        EXPECT_EQ(kept.target, log[0].target);
        EXPECT_EQ(kept.headers, log[0].headers);
    }
}

TEST(PageFetcher, TextFormIsWhatTheTextRequestGives) {
    StandIn sites;
    const NovelInfo& siteA = *std::find_if(sites.Novels().begin(), sites.Novels().end(),
                                           [](const NovelInfo& n) { return n.site == Site::A; });
    const Text url = sites.Chapter(siteA, 1).url;
    PageFetcher fetcher;
    const PageResult page = fetcher.Fetch(url, PageForm::kText, {});
    ASSERT_TRUE(page.Arrived());
    EXPECT_EQ(page.body, HttpRequestText(url));
    EXPECT_NE(page.body, ToText(HttpRequestBytes(url)));  // it was recoded from UTF-8
}

TEST(StandInNetwork, AFaultForTheFirstRequestsEndsAfterThem) {
    StandIn sites;
    const Text url = ChapterUrl(sites, 2);
    sites.SetFault(url, Fault::Status(503, "").FirstRequests(2));
    PageFetcher fetcher;
    EXPECT_EQ(fetcher.Fetch(url, PageForm::kBytes, {}).status, 503);
    EXPECT_EQ(fetcher.Fetch(url, PageForm::kBytes, {}).status, 503);
    EXPECT_TRUE(fetcher.Fetch(url, PageForm::kBytes, {}).Arrived());

    // A fresh fetcher: libcurl itself asks again once when a kept connection dies unanswered.
    sites.SetFault(url, Fault::Reset().FirstRequests(1));
    PageFetcher fresh;
    EXPECT_EQ(fresh.Fetch(url, PageForm::kBytes, {}).failure, PageFailure::kConnection);
    EXPECT_TRUE(fresh.Fetch(url, PageForm::kBytes, {}).Arrived());
}

TEST(StandInNetwork, ANewConnectionCostsTwoRoundTripsAndAKeptOneOne) {
    StandInOptions options;
    options.rtt = 150ms;
    StandIn sites(options);
    PageFetcher fetcher;
    auto timed = [&] {
        const auto start = Clock::now();
        EXPECT_TRUE(fetcher.Fetch(ChapterUrl(sites, 1), PageForm::kBytes, {}).Arrived());
        return Clock::now() - start;
    };
    const auto first = timed();
    const auto kept = timed();
    EXPECT_GE(first, 300ms);
    EXPECT_GE(kept, 150ms);
    EXPECT_LT(kept, 290ms);
    EXPECT_EQ(sites.AcceptedConnections(), 1);
}

// A benchmark fills a shelf at loopback speed and then updates it from afar, on one server.
TEST(StandInNetwork, AControlRequestSetsTheRoundTripOfTheAnswersAfterIt) {
    StandIn sites;
    PageFetcher fetcher;
    auto timed = [&] {
        const auto start = Clock::now();
        EXPECT_TRUE(fetcher.Fetch(ChapterUrl(sites, 1), PageForm::kBytes, {}).Arrived());
        return Clock::now() - start;
    };
    auto control = [&](const std::string& query) {
        HttpOptions options;
        options.method = HttpMethod::kPost;
        const Bytes body = HttpRequestBytes(sites.BaseUrl() + "/control/rtt?" + query, options);
        return options.responseHeaders.substr(0, options.responseHeaders.find("\r\n")) + " " +
               ToText(body);
    };
    // Upper bounds stretched as the build slows every answer (ThreadSanitizer's most).
    const auto slow = [](std::chrono::milliseconds bound) {
        return std::chrono::duration<double, std::milli>(bound) * test::kSlowness;
    };
    EXPECT_LT(timed(), slow(150ms));
    EXPECT_EQ(control("ms=150"), "HTTP/1.1 200 OK round trip 150 ms\n");
    const auto distant = timed();
    EXPECT_GE(distant, 150ms);
    EXPECT_LT(distant, slow(290ms));  // the kept connection: one round trip
    for (const char* refused : {"ms=-1", "ms=60001", "ms=x", "rtt=0"}) {
        EXPECT_TRUE(control(refused).starts_with("HTTP/1.1 400 ")) << refused;
    }
    EXPECT_EQ(control("ms=0"), "HTTP/1.1 200 OK round trip 0 ms\n");
    EXPECT_LT(timed(), 150ms);
}

}  // namespace
}  // namespace vazoz::testsites
