#include <gtest/gtest.h>

#include "tests/net/test_support.h"

#include <optional>
#include <string>

#include "net/request_url.h"

namespace vazoz {
namespace {

struct SafeUrlCase {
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
    testing::Values(
        SafeUrlCase{"host/cse/search?q=x", "http://host:80/cse/search?q=x"},
        SafeUrlCase{"HTTPS://Host:8443/A?b=C", "https://host:8443/A?b=C"},
        SafeUrlCase{"Http://site/a/../b#frag", "http://site:80/a/../b#frag"},
        SafeUrlCase{"h/x?next=ftp://elsewhere/", "http://h:80/x?next=ftp://elsewhere/"},
        SafeUrlCase{"h/\xD0\xA1\xCB\xB5", "http://h:80/\xD0\xA1\xCB\xB5"},
        SafeUrlCase{"ftp://h/file", std::nullopt}, SafeUrlCase{"FILE:///etc/passwd", std::nullopt},
        SafeUrlCase{"gopher://h:70/", std::nullopt}, SafeUrlCase{"ldap://h/", std::nullopt},
        SafeUrlCase{"javascript:alert(1)", std::nullopt},
        SafeUrlCase{"http:///nohost", std::nullopt}, SafeUrlCase{"user@h/", std::nullopt},
        SafeUrlCase{"h?q=1", std::nullopt}, SafeUrlCase{"h:0/", std::nullopt},
        SafeUrlCase{"h:65536/", std::nullopt}, SafeUrlCase{"h/a b", std::nullopt},
        SafeUrlCase{"h/a\tb", std::nullopt}, SafeUrlCase{"h/a\x7f", std::nullopt},
        SafeUrlCase{"h/a\r\nX-Injected: 1", std::nullopt}));

}  // namespace
}  // namespace vazoz
