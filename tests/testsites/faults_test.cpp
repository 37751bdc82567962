// Faults answer in place of a page, per address or for all, and never keep the server from
// stopping.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "net/http.h"
#include "tests/support/eventually.h"
#include "testsites/markers.h"
#include "testsites/stand_in.h"
#include "text/extract_all.h"
#include "text/text_between.h"

namespace vazoz::testsites {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Answer {
    Bytes body;
    Text headers;
    Clock::duration took;
};

Answer Fetch(const Text& url) {
    HttpOptions options;
    const auto start = Clock::now();
    Bytes body = HttpRequestBytes(url, options);
    return {std::move(body), options.responseHeaders, Clock::now() - start};
}

Text PageCountOf(const Bytes& page) {
    return TextBetween(ToText(page), markers::kPageCountStart, markers::kPageCountEnd);
}

struct FaultCase {
    const char* name;
    Fault fault;
    std::function<void(const Answer& answer, const Bytes& normal)> check;
};

class FaultAnswers : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultAnswers, ReplaceTheNormalAnswer) {
    StandIn sites;
    const Text url = sites.RankingUrl(1);
    const Bytes normal = Fetch(url).body;
    ASSERT_EQ(PageCountOf(normal), "3");
    sites.SetFault(url, GetParam().fault);
    GetParam().check(Fetch(url), normal);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FaultAnswers,
    testing::Values(FaultCase{"Delay", Fault::Delay(300ms),
                              [](const Answer& a, const Bytes& normal) {
                                  EXPECT_GE(a.took, 300ms);
                                  EXPECT_EQ(a.body, normal);
                              }},
                    FaultCase{"Stall", Fault::Stall(300ms),
                              [](const Answer& a, const Bytes& normal) {
                                  EXPECT_GE(a.took, 300ms);
                                  EXPECT_EQ(a.body, normal);
                              }},
                    FaultCase{"Reset", Fault::Reset(),
                              [](const Answer& a, const Bytes&) {
                                  EXPECT_TRUE(a.body.empty());
                                  EXPECT_EQ(Find(a.headers, "HTTP/"), -1);
                              }},
                    FaultCase{"Status", Fault::Status(503, "busy"),
                              [](const Answer& a, const Bytes&) {
                                  EXPECT_EQ(a.body.raw, "busy");
                                  EXPECT_EQ(Find(a.headers, "HTTP/1.1 503"), 1);
                              }},
                    FaultCase{"Oversized", Fault::Oversized(3'000'000),
                              [](const Answer& a, const Bytes& normal) {
                                  EXPECT_EQ(a.body.size(), 3'000'000u);
                                  EXPECT_EQ(a.body.raw.substr(0, normal.size()), normal.raw);
                              }},
                    FaultCase{"Garbage", Fault::Garbage(4096),
                              [](const Answer& a, const Bytes&) {
                                  EXPECT_EQ(a.body.size(), 4096u);
                                  EXPECT_NE(a.body.raw.find('\0'), std::string::npos);
                              }},
                    FaultCase{"WithoutMarkers", Fault::WithoutMarkers(),
                              [](const Answer& a, const Bytes&) {
                                  EXPECT_FALSE(a.body.empty());
                                  EXPECT_EQ(PageCountOf(a.body), "");
                                  TextArray links;
                                  EXPECT_EQ(ExtractAll(ToText(a.body), markers::kRankingLinkStart,
                                                       markers::kQuote, links),
                                            0);
                              }}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(FaultScope, ReachesOnlyTheAddressesItWasSetFor) {
    StandIn sites;
    const Text search = sites.BaseUrl() + "/cse/search?q=%41&s=10812830194541318453";
    const Text otherQuery = sites.BaseUrl() + "/cse/search?q=%42&s=10812830194541318453";
    auto status = [](const Text& url) { return Fetch(url).headers.substr(0, 12); };

    sites.SetFault(search, Fault::Status(500, ""));
    EXPECT_EQ(status(search), "HTTP/1.1 500");
    EXPECT_EQ(status(otherQuery), "HTTP/1.1 200");
    EXPECT_EQ(status(sites.RankingUrl(1)), "HTTP/1.1 200");

    sites.SetFault("/cse/search", Fault::Status(502, ""));  // the path: every query
    EXPECT_EQ(status(otherQuery), "HTTP/1.1 502");
    EXPECT_EQ(status(search), "HTTP/1.1 500");  // the exact target still wins

    sites.SetFaultForAll(Fault::Status(503, ""));
    EXPECT_EQ(status(sites.RankingUrl(1)), "HTTP/1.1 503");
    EXPECT_EQ(status(sites.UpdatePageUrl()), "HTTP/1.1 503");

    sites.ClearFaults();
    EXPECT_EQ(status(search), "HTTP/1.1 200");
    EXPECT_EQ(status(sites.RankingUrl(1)), "HTTP/1.1 200");
}

TEST(FaultScope, StallOfACoverStillDeliversThePicture) {
    StandIn sites;
    const NovelInfo& novel = sites.Novels().front();
    sites.SetFault(novel.coverUrl, Fault::Stall(100ms));
    EXPECT_EQ(Fetch(novel.coverUrl).body, novel.coverBytes);
}

TEST(FaultShutdown, StoppingTheServerEndsAStalledAnswer) {
    Bytes body;
    std::thread client;
    auto sites = std::make_unique<StandIn>();
    const Text url = sites->RankingUrl(1);
    sites->SetFault(url, Fault::Stall(60s));
    client = std::thread([&] { body = HttpRequestBytes(url); });
    // The answer has begun: its first half sent, the rest held back.
    EXPECT_TRUE(test::Eventually([&] { return !sites->Requests().empty(); }));

    const auto start = Clock::now();
    sites.reset();
    EXPECT_LT(Clock::now() - start, 10s);
    client.join();
    EXPECT_EQ(PageCountOf(body), "");  // only the first half ever arrived
}

}  // namespace
}  // namespace vazoz::testsites
