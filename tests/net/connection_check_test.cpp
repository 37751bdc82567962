// The page half of the connection check against the loopback stand-in: any HTTP answer counts,
// no answer in time does not.
#include "net/connection_check.h"

#include <gtest/gtest.h>

#include <chrono>

#include "testsites/stand_in.h"

namespace vazoz {
namespace {

using std::chrono::milliseconds;
using testsites::Fault;
using testsites::StandIn;

TEST(PageAnswers, AnyHttpAnswerCounts) {
    StandIn sites;
    EXPECT_TRUE(PageAnswers(sites.ConnectCheckUrl()));
    sites.SetFault(sites.ConnectCheckUrl(), Fault::Status(500, ""));
    EXPECT_TRUE(PageAnswers(sites.ConnectCheckUrl()));
}

TEST(PageAnswers, NoAnswerInTimeIsNoConnection) {
    StandIn sites;
    sites.SetFault(sites.ConnectCheckUrl(), Fault::Reset());
    EXPECT_FALSE(PageAnswers(sites.ConnectCheckUrl()));

    sites.SetFault(sites.ConnectCheckUrl(), Fault::Delay(std::chrono::seconds(30)));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(PageAnswers(sites.ConnectCheckUrl(), milliseconds(300)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(3000));
}

TEST(IsLoopbackUrl, NamesOfThisMachine) {
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:8080/check", true},
        {"http://127.1.2.3/", true},
        {"http://localhost/", true},
        {"http://localhost.example.com/", false},
        {"http://www.example.com/", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.1.example.com/", false},
    };
    for (const auto& [url, loopback] : cases) {
        EXPECT_EQ(IsLoopbackUrl(url), loopback) << url;
    }
}

}  // namespace
}  // namespace vazoz
