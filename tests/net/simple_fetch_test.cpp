#include "net/simple_fetch.h"

#include "net/page_fetcher.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/net/loopback_server.h"
#include "tests/net/test_support.h"

namespace vazoz {
namespace {

using test::CannedResponse;
using test::LoopbackServer;

TEST(SimpleFetch, SendsNoHeaderLinesOfOurs) {
    LoopbackServer server;
    EXPECT_EQ(SimpleFetch("http://" + server.Address("/page?q=1")), "hello");
    const std::vector<test::RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/page?q=1");
    // Host and libcurl's own Accept line, nothing else.
    EXPECT_EQ(test::HeaderLineSet(requests[0]),
              (std::multiset<std::string>{"Host: " + server.Address(""), "Accept: */*"}));
}

// A fetcher whose handle carried a page's request with its cookies sends a plain one as a new
// handle would; the body of a failing status is kept when asked for.
TEST(SimpleFetch, PlainRequestOnAKeptHandleCarriesNothingOfTheLastOne) {
    LoopbackServer server;
    server.Serve("/only-cookies/set",
                 CannedResponse{200, {{"Set-Cookie", "plain=abc; path=/only-cookies"}}, "set"});
    server.Serve("/only-cookies/missing", CannedResponse{404, {}, "not here"});
    PageFetcher fetcher;
    EXPECT_EQ(fetcher.Fetch(server.Address("/only-cookies/set"), PageForm::kBytes, {}).body, "set");
    PageRequest plain;
    plain.plain = true;
    plain.keepFailingBody = true;
    const PageResult page = fetcher.Fetch(server.Address("/only-cookies/missing"), plain, {});
    EXPECT_EQ(page.failure, PageFailure::kStatus);
    EXPECT_EQ(page.body, "not here");
    const std::vector<test::RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(test::HeaderLineSet(requests[1]),
              (std::multiset<std::string>{"Host: " + server.Address(""), "Accept: */*"}));
}

struct BodyCase {
    const char* name;
    int status;
    std::string body;
    std::string text;
};

// Names the case in test listings.
void PrintTo(const BodyCase& c, std::ostream* os) {
    *os << c.name;
}

class SimpleFetchBody : public testing::TestWithParam<BodyCase> {};

TEST_P(SimpleFetchBody, IsCutAtFirstZeroByte) {
    LoopbackServer server;
    server.Serve("/body", CannedResponse{GetParam().status, {}, GetParam().body});
    EXPECT_EQ(SimpleFetch(server.Address("/body")), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimpleFetchBody,
    testing::Values(BodyCase{"Empty", 200, "", ""},
                    BodyCase{"ZeroFirst", 200, std::string("\0abc", 4), ""},
                    BodyCase{"ZeroInside", 200, std::string("ab\0cd", 5), "ab"},
                    BodyCase{"ErrorPage", 404, "gone", "gone"},
                    BodyCase{"Gbk", 200, "\xD0\xA1\xCB\xB5", "\xD0\xA1\xCB\xB5"}),
    [](const testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

TEST(SimpleFetch, FollowsRedirectsWithinHttp) {
    LoopbackServer server;
    server.Serve("/moved", CannedResponse{302, {{"Location", "/landing"}}, "moved"});
    server.Serve("/landing", CannedResponse{200, {}, "landed"});
    server.Serve("/away", CannedResponse{302, {{"Location", "file:///etc/hostname"}}, "moved"});
    EXPECT_EQ(SimpleFetch(server.Address("/moved")), "landed");
    EXPECT_EQ(SimpleFetch(server.Address("/away")), "");
    EXPECT_EQ(SimpleFetch(test::WithPort("ftp://127.0.0.1:{port}/x", server.port())), "");
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST(SimpleFetch, RefusedConnectionGivesEmptyText) {
    test::RefusingPort refusing;
    EXPECT_EQ(SimpleFetch(refusing.Address("/x")), "");
}

}  // namespace
}  // namespace vazoz
