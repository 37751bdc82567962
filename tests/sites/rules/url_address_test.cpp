// Resolution of links against the page they are on (RFC 3986), and the http(s) addresses that
// rule sources may fetch.
#include <gtest/gtest.h>

#include <string>

#include "sites/rules/request/url_address.h"
#include "sites/rules/request/url_reference.h"

namespace vazoz::rules {
namespace {

struct ReferenceCase {
    const char* reference;
    const char* target;
};

// RFC 3986 section 5.4: every normal and abnormal example, against its base.
constexpr const char* kRfcBase = "http://a/b/c/d;p?q";
constexpr ReferenceCase kRfcExamples[] = {
    {"g:h", "g:h"},
    {"g", "http://a/b/c/g"},
    {"./g", "http://a/b/c/g"},
    {"g/", "http://a/b/c/g/"},
    {"/g", "http://a/g"},
    {"//g", "http://g"},
    {"?y", "http://a/b/c/d;p?y"},
    {"g?y", "http://a/b/c/g?y"},
    {"#s", "http://a/b/c/d;p?q#s"},
    {"g#s", "http://a/b/c/g#s"},
    {"g?y#s", "http://a/b/c/g?y#s"},
    {";x", "http://a/b/c/;x"},
    {"g;x", "http://a/b/c/g;x"},
    {"g;x?y#s", "http://a/b/c/g;x?y#s"},
    {"", "http://a/b/c/d;p?q"},
    {".", "http://a/b/c/"},
    {"./", "http://a/b/c/"},
    {"..", "http://a/b/"},
    {"../", "http://a/b/"},
    {"../g", "http://a/b/g"},
    {"../..", "http://a/"},
    {"../../", "http://a/"},
    {"../../g", "http://a/g"},
    {"../../../g", "http://a/g"},
    {"../../../../g", "http://a/g"},
    {"/./g", "http://a/g"},
    {"/../g", "http://a/g"},
    {"g.", "http://a/b/c/g."},
    {".g", "http://a/b/c/.g"},
    {"g..", "http://a/b/c/g.."},
    {"..g", "http://a/b/c/..g"},
    {"./../g", "http://a/b/g"},
    {"./g/.", "http://a/b/c/g/"},
    {"g/./h", "http://a/b/c/g/h"},
    {"g/../h", "http://a/b/c/h"},
    {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
    {"g;x=1/../y", "http://a/b/c/y"},
    {"g?y/./x", "http://a/b/c/g?y/./x"},
    {"g?y/../x", "http://a/b/c/g?y/../x"},
    {"g#s/./x", "http://a/b/c/g#s/./x"},
    {"g#s/../x", "http://a/b/c/g#s/../x"},
    {"http:g", "http:g"},
};

TEST(ResolveReference, GivesEveryExampleOfTheStandard) {
    for (const ReferenceCase& c : kRfcExamples) {
        EXPECT_EQ(ResolveReference(kRfcBase, c.reference), std::optional<std::string>(c.target))
            << c.reference;
    }
}

TEST(ResolveReference, NeedsAnAbsoluteBase) {
    EXPECT_EQ(ResolveReference("www.example.com/a", "b"), std::nullopt);
    EXPECT_EQ(ResolveReference("", "http://a/b"), std::optional<std::string>("http://a/b"));
}

TEST(RemoveDotSegments, FollowsTheStandardsSteps) {
    EXPECT_EQ(RemoveDotSegments("/a/b/c/./../../g"), "/a/g");
    EXPECT_EQ(RemoveDotSegments("mid/content=5/../6"), "mid/6");
    EXPECT_EQ(RemoveDotSegments("/.."), "/");
    EXPECT_EQ(RemoveDotSegments(""), "");
}

struct HttpCase {
    const char* base;
    const char* reference;
    const char* url;  // the result, or "" when it fails
    UrlFault fault;   // when it fails
};

constexpr HttpCase kHttpCases[] = {
    // Links as pages have them: relative, root-relative, scheme-relative, with blanks around.
    {"https://www.example.com/book/1/", "12.html", "https://www.example.com/book/1/12.html", {}},
    {"https://www.example.com/book/1/", " /book/2/\n", "https://www.example.com/book/2/", {}},
    {"https://www.example.com/a", "//img.example.com/c.jpg", "https://img.example.com/c.jpg", {}},
    {"http://www.example.com/s?q=1", "?q=2", "http://www.example.com/s?q=2", {}},
    // Scheme and host in lower case, an empty path as "/", the fragment dropped.
    {"", "HTTP://WWW.Example.COM", "http://www.example.com/", {}},
    {"http://a/b", "c#top", "http://a/c", {}},
    {"http://127.0.0.1:8080/x", "y", "http://127.0.0.1:8080/y", {}},
    {"http://[::1]:8080/x", "y", "http://[::1]:8080/y", {}},
    // Only http and https; a base that is not one leaves nothing to resolve against.
    {"http://a/b", "javascript:void(0)", "", UrlFault::kNotHttp},
    {"http://a/b", "ftp://a/b", "", UrlFault::kNotHttp},
    {"http://a/b", "http:g", "", UrlFault::kNotHttp},
    {"www.example.com", "/search", "", UrlFault::kNoBase},
    {"ftp://a/b", "c", "", UrlFault::kNoBase},
    {"", "", "", UrlFault::kNoBase},
    // Hosts that cannot be sent as they are.
    {"", "http://user:secret@a/b", "", UrlFault::kBadHost},
    {"", "http://a:0/", "", UrlFault::kBadHost},
    {"", "http://a:65536/", "", UrlFault::kBadHost},
    {"", "http://a:/", "", UrlFault::kBadHost},
    {"", "http:///path", "", UrlFault::kBadHost},
    {"", "https://www.example.net已整理/", "", UrlFault::kBadHost},
    {"", "http://a..b/", "", UrlFault::kBadHost},
    {"", "http://[zz]/", "", UrlFault::kBadHost},
};

TEST(ResolveHttpUrl, GivesAnHttpAddressOrSaysWhyNot) {
    for (const HttpCase& c : kHttpCases) {
        const Expected<std::string, UrlFault> url = ResolveHttpUrl(c.base, c.reference);
        if (*c.url != '\0') {
            ASSERT_TRUE(url.has_value()) << c.base << " + " << c.reference;
            EXPECT_EQ(*url, c.url) << c.base << " + " << c.reference;
            EXPECT_TRUE(IsHttpUrl(*url));
        } else {
            ASSERT_FALSE(url.has_value()) << c.base << " + " << c.reference;
            EXPECT_EQ(url.error(), c.fault) << c.base << " + " << c.reference;
            EXPECT_FALSE(UrlFaultText(url.error()).empty());
        }
    }
}

}  // namespace
}  // namespace vazoz::rules
