// The hard limits of every request against the stand-in's hostile answers: a page that drips
// is cut off by the deadline, a body over its limit is refused while it streams (announced or
// not) with the memory never above the limit and a little, and a huge header block is refused.
#include <gtest/gtest.h>

#include <iostream>

#include "net/http.h"
#include "net/page_fetcher.h"
#include "net/request_limits.h"
#include "tests/support/build_kind.h"
#include "tests/support/peak_memory.h"
#include "testsites/stand_in.h"

namespace vazoz::testsites {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMiB = 1024 * 1024;
// What a request may hold besides its body: libcurl's buffers, the stand-in's 64 KB pieces,
// the allocator's slack.
constexpr std::int64_t kMemoryBesidesBody = 8 * kMiB;

TEST(RequestDeadline, CutsOffAPageThatDrips) {
    StandIn sites;
    const Text url = sites.RankingUrl(1);
    sites.SetFault(url, Fault::Drip(100ms));
    PageFetcher fetcher(1s);
    const auto start = Clock::now();
    const PageResult result = fetcher.Fetch(url, PageForm::kBytes, {});
    const auto took = Clock::now() - start;
    EXPECT_EQ(result.failure, PageFailure::kTimeout);
    EXPECT_TRUE(result.body.empty());
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 3s);
    // Each byte comes well within the low-speed limit: only the deadline ends it.
    static_assert(kLowSpeedBytesPerSecond <= 10);
}

struct BodyCase {
    const char* name;
    std::size_t bytes;  // of the body the stand-in sends
    bool announced;     // with a Content-Length; else chunked
    std::size_t limit;  // the caller's body limit
};

void PrintTo(const BodyCase& c, std::ostream* os) {
    *os << c.name;
}

class BodyLimit : public testing::TestWithParam<BodyCase> {};

TEST_P(BodyLimit, RefusesOnlyABodyPastTheLimitWithoutHoldingIt) {
    const BodyCase& c = GetParam();
    StandIn sites;
    const Text url = sites.RankingUrl(1);
    const Fault oversized = Fault::Oversized(c.bytes);
    sites.SetFault(url, c.announced ? oversized : oversized.Chunked());
    HttpOptions options;
    options.bodyLimit = c.limit;
    ASSERT_TRUE(test::ResetPeakMemory());
    const std::int64_t before = test::ResidentBytes();
    const auto start = Clock::now();
    const Bytes body = HttpRequestBytes(url, options);
    const auto took = Clock::now() - start;
    const std::int64_t grown = test::PeakMemoryBytes() - before;
    if (c.bytes <= c.limit) {
        EXPECT_EQ(body.size(), c.bytes);
    } else {
        EXPECT_TRUE(body.empty());
        EXPECT_LT(took, 10s);
    }
    if (test::kPeakMemoryIsMeaningful) {
        EXPECT_LT(grown, static_cast<std::int64_t>(std::min(c.bytes, c.limit)) + kMemoryBesidesBody)
            << "peak memory grew by " << grown / static_cast<std::int64_t>(kMiB) << " MB";
    }
    std::cout << c.name << ": the peak memory grew by " << grown / 1024 << " KB\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyLimit,
    testing::Values(BodyCase{"PageAtTheLimit", kPageBodyLimit, true, kPageBodyLimit},
                    BodyCase{"PageAtTheLimitChunked", kPageBodyLimit, false, kPageBodyLimit},
                    BodyCase{"PageOneByteOver", kPageBodyLimit + 1, true, kPageBodyLimit},
                    BodyCase{"PageOneByteOverChunked", kPageBodyLimit + 1, false, kPageBodyLimit},
                    BodyCase{"Page200MB", 200 * kMiB, true, kPageBodyLimit},
                    BodyCase{"Page200MBChunked", 200 * kMiB, false, kPageBodyLimit},
                    BodyCase{"CoverAtTheLimit", kCoverBodyLimit, false, kCoverBodyLimit},
                    BodyCase{"CoverOneByteOver", kCoverBodyLimit + 1, false, kCoverBodyLimit}),
    [](const testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST(BodyLimit, APageTooLargeIsAFailureOfItsOwnKind) {
    StandIn sites;
    const Text url = sites.RankingUrl(1);
    sites.SetFault(url, Fault::Oversized(kPageBodyLimit + 1).Chunked());
    PageFetcher fetcher;
    const PageResult result = fetcher.Fetch(url, PageForm::kText, {});
    EXPECT_EQ(result.failure, PageFailure::kTooLarge);
    EXPECT_TRUE(result.body.empty());
}

struct HeaderCase {
    const char* name;
    std::size_t bytes;
    PageFailure failure;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderLimit : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderLimit, RefusesOnlyABlockPastTheLimit) {
    StandIn sites;
    const Text url = sites.RankingUrl(1);
    const Text page = ToText(HttpRequestBytes(url));
    sites.SetFault(url, Fault::HugeHeader(GetParam().bytes));
    PageFetcher fetcher;
    const auto start = Clock::now();
    const PageResult result = fetcher.Fetch(url, PageForm::kBytes, {});
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_EQ(result.failure, GetParam().failure);
    EXPECT_EQ(result.body, GetParam().failure == PageFailure::kNone ? page : Text());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderLimit,
    testing::Values(HeaderCase{"PastTheKeptPart", 20 * 1024, PageFailure::kNone},
                    HeaderCase{"JustPastTheLimit", kHeaderBlockLimit + 2000,
                               PageFailure::kHeaderTooLarge},
                    HeaderCase{"TenMegabytes", 10 * kMiB, PageFailure::kHeaderTooLarge}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vazoz::testsites
