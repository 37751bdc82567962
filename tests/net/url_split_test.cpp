#include <gtest/gtest.h>

#include "tests/net/test_support.h"

#include "net/http.h"
#include "net/request_url.h"

namespace vazoz {
namespace {

struct UrlCase {
    const char* name;
    const char* url;
    const char* host;
    const char* hostWithPort;
    int port;
    const char* path;
    bool tls;
};

// Names the case in test listings.
void PrintTo(const UrlCase& c, std::ostream* os) {
    *os << test::Printable(c.url);
}

class UrlSplit : public testing::TestWithParam<UrlCase> {};

TEST_P(UrlSplit, GivesHostPortPathAndTls) {
    const UrlCase& c = GetParam();
    EXPECT_EQ(UrlHost(c.url), c.host);
    EXPECT_EQ(UrlHost(c.url, true), c.hostWithPort);
    EXPECT_EQ(UrlPort(c.url), c.port);
    EXPECT_EQ(UrlPath(c.url), c.path);
    EXPECT_EQ(UsesTls(c.url), c.tls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlSplit,
    testing::Values(UrlCase{"NoScheme", "host/cse/search?q=x", "host", "host", 80,
                            "/cse/search?q=x", false},
                    UrlCase{"HttpsWithPort", "HTTPS://Host:8443/A?b=C", "host", "host:8443", 8443,
                            "/A?b=C", true},
                    UrlCase{"HttpsWithoutPath", "HTTPS://HOST", "host", "host", 443, "/", true},
                    UrlCase{"PortWithoutPath", "host:8080", "host", "host:8080", 8080, "/", false},
                    UrlCase{"MixedCaseHost", "http://Www.Example.cn/Book/1.html", "www.example.cn",
                            "www.example.cn", 80, "/Book/1.html", false},
                    // Only the first five characters decide TLS; the scheme decides the split.
                    UrlCase{"HttpsLetters", "httpsite/x", "httpsite", "httpsite", 443, "/x", true},
                    // The host is the text after the first "http://", wherever it stands.
                    UrlCase{"HostAfterTheFirstHttp", "a/?u=http://b/c", "b", "b", 80, "/c", false},
                    // A host that also occurs in the scheme's letters.
                    UrlCase{"HostInTheSchemesLetters", "http://h/x", "h", "h", 80, "/x", false},
                    UrlCase{"HttpsShortHost", "HTTPS://tp:81/p", "tp", "tp:81", 81, "/p", true},
                    UrlCase{"Empty", "", "", "", 80, "/", false}),
    [](const testing::TestParamInfo<UrlCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vazoz
