#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net/http.h"
#include "net/proxy.h"
#include "net/simple_fetch.h"
#include "tests/net/loopback_server.h"

namespace vazoz {
namespace {

TEST(ProxyUrl, TakesHostAndPortWithAnHttpOrSocks5SchemeAndNothingElse) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"proxy.lan:3128", "http://proxy.lan:3128"},
        {" 10.0.0.1:8080 ", "http://10.0.0.1:8080"},
        {"HTTP://Proxy:80", "http://Proxy:80"},
        {"socks5://127.0.0.1:1080", "socks5://127.0.0.1:1080"},
        {"SOCKS5://h:65535", "socks5://h:65535"},
        {"[::1]:3128", "http://[::1]:3128"},
        {"", std::nullopt},
        {"proxy.lan", std::nullopt},
        {"proxy.lan:", std::nullopt},
        {":3128", std::nullopt},
        {"h:0", std::nullopt},
        {"h:65536", std::nullopt},
        {"h:80x", std::nullopt},
        {"https://h:443", std::nullopt},
        {"socks4://h:1080", std::nullopt},
        {"user:pw@h:3128", std::nullopt},
        {"http://h:3128/", std::nullopt},
        {"h h:3128", std::nullopt},
        {"\xB4\xFA\xC0\xED:80", std::nullopt},  // GBK, no host name
    };
    for (const auto& [text, url] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ProxyUrl(text), url);
    }
    EXPECT_EQ(InvalidProxyMessage("h"), "代理地址无效：h");
}

// The program's proxy takes every request that names none of its own: the engine's and the
// simple fetch's; blank text goes direct again, and a refused text changes nothing.
TEST(ProgramProxy, TakesEveryRequestThatNamesNoneOfItsOwn) {
    test::LoopbackServer proxy;
    ASSERT_TRUE(UseProxyText(proxy.Address("")));
    const Text engine = ToText(HttpRequestBytes("novel.invalid/book/1.html"));
    const Text simple = SimpleFetch("http://novel.invalid/update.html");
    EXPECT_FALSE(UseProxyText("no-port"));
    EXPECT_EQ(ProgramProxy(), "http://" + proxy.Address(""));
    ASSERT_TRUE(UseProxyText("  "));
    EXPECT_EQ(ProgramProxy(), std::nullopt);

    EXPECT_EQ(engine, "hello");
    EXPECT_EQ(simple, "hello");
    const std::vector<test::RecordedRequest> requests = proxy.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "http://novel.invalid/book/1.html");
    EXPECT_EQ(requests[1].target, "http://novel.invalid/update.html");
    HttpRequestBytes(proxy.Address("/direct"));
    EXPECT_EQ(proxy.Requests().back().target, "/direct");
}

}  // namespace
}  // namespace vazoz
