#include <gtest/gtest.h>

#include "tests/net/test_support.h"

#include <optional>
#include <string>

#include "net/request_url.h"

namespace vazoz {
namespace {

struct SafeUrlCase {
    const char* name;
    std::string url;
    std::optional<std::string> sent;  // nothing: the URL never reaches the network
};

// Names the case in test listings.
void PrintTo(const SafeUrlCase& c, std::ostream* os) {
    *os << test::Printable(c.url);
}

class SafeRequestUrlTest : public testing::TestWithParam<SafeUrlCase> {};

TEST_P(SafeRequestUrlTest, RebuildsOrRefuses) {
    EXPECT_EQ(SafeRequestUrl(GetParam().url), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SafeRequestUrlTest,
    testing::Values(SafeUrlCase{"NoScheme", "host/cse/search?q=x", "http://host:80/cse/search?q=x"},
                    SafeUrlCase{"HttpsWithPort", "HTTPS://Host:8443/A?b=C",
                                "https://host:8443/A?b=C"},
                    SafeUrlCase{"DotSegmentsAndFragmentKept", "Http://site/a/../b#frag",
                                "http://site:80/a/../b#frag"},
                    SafeUrlCase{"OtherSchemeInTheQuery", "h/x?next=ftp://elsewhere/",
                                "http://h:80/x?next=ftp://elsewhere/"},
                    SafeUrlCase{"GbkPath", "h/\xD0\xA1\xCB\xB5", "http://h:80/\xD0\xA1\xCB\xB5"},
                    SafeUrlCase{"Ftp", "ftp://h/file", std::nullopt},
                    SafeUrlCase{"File", "FILE:///etc/passwd", std::nullopt},
                    SafeUrlCase{"Gopher", "gopher://h:70/", std::nullopt},
                    SafeUrlCase{"Ldap", "ldap://h/", std::nullopt},
                    SafeUrlCase{"Javascript", "javascript:alert(1)", std::nullopt},
                    SafeUrlCase{"NoHost", "http:///nohost", std::nullopt},
                    SafeUrlCase{"UserInfo", "user@h/", std::nullopt},
                    SafeUrlCase{"QueryWithoutPath", "h?q=1", std::nullopt},
                    SafeUrlCase{"PortZero", "h:0/", std::nullopt},
                    SafeUrlCase{"PortTooLarge", "h:65536/", std::nullopt},
                    SafeUrlCase{"Space", "h/a b", std::nullopt},
                    SafeUrlCase{"Tab", "h/a\tb", std::nullopt},
                    SafeUrlCase{"Delete", "h/a\x7f", std::nullopt},
                    SafeUrlCase{"HeaderInjection", "h/a\r\nX-Injected: 1", std::nullopt}),
    [](const testing::TestParamInfo<SafeUrlCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vazoz
