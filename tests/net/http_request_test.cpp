#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "net/http.h"
#include "tests/net/loopback_server.h"
#include "tests/net/test_support.h"

namespace vazoz {
namespace {

using test::CannedResponse;
using test::HeaderLineSet;
using test::LoopbackServer;
using test::RecordedRequest;
using test::WithPort;

// The name=value pairs of the request's Cookie lines.
std::set<std::string> CookiePairs(const RecordedRequest& request) {
    std::set<std::string> pairs;
    for (const std::string& line : request.Values("Cookie")) {
        for (const Text& pair : Split(line, "; ")) {
            pairs.insert(pair);
        }
    }
    return pairs;
}

const std::string kHeaderQueryFailed(5000, ' ');
const std::string kOurLines =
    "\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded";
const std::string kUtf8Zhong = "\xE4\xB8\xAD";  // 中 in UTF-8
const std::string kGbkZhong = "\xD6\xD0";       // 中 in GBK

class HttpEngine : public testing::Test {
  protected:
    RecordedRequest OnlyRequest() const {
        const std::vector<RecordedRequest> requests = server.Requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? RecordedRequest{} : requests.front();
    }

    LoopbackServer server;
};

TEST_F(HttpEngine, SendsExactlyItsOwnLinesForUrlWithoutScheme) {
    const std::string url = server.Address("/cse/search?q=x");
    HttpOptions options;
    EXPECT_EQ(ToText(HttpRequestBytes(url, options)), "hello");
    EXPECT_EQ(options.headers, "Referer: " + url + kOurLines);

    const RecordedRequest request = OnlyRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/cse/search?q=x");
    EXPECT_EQ(request.version, "HTTP/1.1");
    EXPECT_EQ(HeaderLineSet(request),
              (std::multiset<std::string>{
                  "Host: " + server.Address(""), std::string("User-Agent: ") + kDefaultUserAgent,
                  "Referer: " + url, "Accept: */*", "Accept-Language: zh-cn",
                  "Content-Type: application/x-www-form-urlencoded"}));
}

TEST_F(HttpEngine, ObjectNameGoesOutAsWritten) {
    const std::pair<std::string, std::string> cases[] = {
        {"/a/../b/./c", "/a/../b/./c"},
        {"/%E4%B8%AD?q=%20&r=/x", "/%E4%B8%AD?q=%20&r=/x"},
        {"/A//B?", "/A//B?"},
        // A byte outside ASCII cannot stand in a request line as it is.
        {"/\xD0\xA1.html", "/%d0%a1.html"}};
    for (const auto& [path, sent] : cases) {
        HttpRequestBytes(server.Address(path));
        EXPECT_EQ(server.Requests().back().target, sent);
    }
}

struct HeaderCase {
    const char* name;
    std::string given;
    std::string sent;                   // "{port}" stands for the server's port
    std::multiset<std::string> onWire;  // besides Host
};

// Names the case in test listings.
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderCompletion : public HttpEngine, public testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderCompletion, CompletesCallerLinesAndPicksAgent) {
    const HeaderCase& c = GetParam();
    HttpOptions options;
    options.headers = c.given;
    HttpRequestBytes(server.Address("/page"), options);
    EXPECT_EQ(options.headers, WithPort(c.sent, server.port()));

    std::multiset<std::string> expected = {"Host: " + server.Address("")};
    for (const std::string& line : c.onWire) {
        expected.insert(WithPort(line, server.port()));
    }
    EXPECT_EQ(HeaderLineSet(OnlyRequest()), expected);
}

const std::string kDefaultAgentLine = std::string("User-Agent: ") + kDefaultUserAgent;
const std::string kReferer = "Referer: 127.0.0.1:{port}/page";

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderCompletion,
    testing::Values(
        // "Referer:" is looked for with its case: a lower-case one gets a second line.
        HeaderCase{"LowerCaseReferer",
                   "referer: mine",
                   "referer: mine\r\n" + kReferer + kOurLines,
                   {"referer: mine", kReferer, kDefaultAgentLine, "Accept: */*",
                    "Accept-Language: zh-cn", "Content-Type: application/x-www-form-urlencoded"}},
        // "User-Agent:" is looked for regardless of case.
        HeaderCase{"LowerCaseAgent",
                   "user-agent: abc",
                   "user-agent: abc\r\n" + kReferer + kOurLines,
                   {"user-agent: abc", kReferer, "Accept: */*", "Accept-Language: zh-cn",
                    "Content-Type: application/x-www-form-urlencoded"}},
        HeaderCase{"AgentInsideLine",
                   "X-Via: User-Agent: abc\r\nX-B: 1",
                   "X-Via: User-Agent: abc\r\nX-B: 1\r\n" + kReferer + kOurLines,
                   {"X-Via: User-Agent: abc", "X-B: 1", "User-Agent: abc", kReferer, "Accept: */*",
                    "Accept-Language: zh-cn", "Content-Type: application/x-www-form-urlencoded"}},
        // With no line end after it, the agent is whatever follows the first colon.
        HeaderCase{
            "AgentWithoutLineEnd",
            "X-Note: User-Agent: abc",
            "X-Note: User-Agent: abc\r\n" + kReferer + kOurLines,
            {"X-Note: User-Agent: abc", "User-Agent: User-Agent: abc", kReferer, "Accept: */*",
             "Accept-Language: zh-cn", "Content-Type: application/x-www-form-urlencoded"}},
        // "Accept:" inside another line counts as present; no Accept line goes out at all.
        HeaderCase{"AcceptInsideLine",
                   "X-Note: Accept: yes",
                   "X-Note: Accept: yes\r\n" + kReferer +
                       "\r\nAccept-Language: zh-cn\r\nContent-Type: "
                       "application/x-www-form-urlencoded",
                   {"X-Note: Accept: yes", kDefaultAgentLine, kReferer, "Accept-Language: zh-cn",
                    "Content-Type: application/x-www-form-urlencoded"}},
        HeaderCase{
            "AllGiven",
            "Accept: text/html\r\nAccept-Language: en\r\nContent-Type: text/plain\r\nReferer: r",
            "Accept: text/html\r\nAccept-Language: en\r\nContent-Type: text/plain\r\nReferer: r",
            {"Accept: text/html", "Accept-Language: en", "Content-Type: text/plain", "Referer: r",
             kDefaultAgentLine}}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

struct RedirectCase {
    const char* name;
    const char* path;
    bool noRedirect;
    const char* body;
    const char* status;          // start of the raw header block
    const char* redirectTarget;  // nullptr: the whole raw header block
    std::size_t requests;
};

// Names the case in test listings.
void PrintTo(const RedirectCase& c, std::ostream* os) {
    *os << c.name;
}

class Redirects : public HttpEngine, public testing::WithParamInterface<RedirectCase> {};

TEST_P(Redirects, FollowUnlessToldAndReportTarget) {
    const RedirectCase& c = GetParam();
    server.Serve("/moved", CannedResponse{302, {{"Location", "/landing"}}, "moved body"});
    server.Serve("/landing", CannedResponse{200, {}, "landed"});
    server.Serve("/described", CannedResponse{200, {{"Content-Location", "/elsewhere"}}, "text"});
    HttpOptions options;
    options.noRedirect = c.noRedirect;
    EXPECT_EQ(ToText(HttpRequestBytes(server.Address(c.path), options)), c.body);
    EXPECT_TRUE(options.responseHeaders.starts_with(c.status)) << options.responseHeaders;
    EXPECT_TRUE(options.responseHeaders.ends_with("\r\n\r\n"));
    EXPECT_EQ(options.redirectTarget,
              c.redirectTarget ? c.redirectTarget : options.responseHeaders);
    EXPECT_EQ(server.Requests().size(), c.requests);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Redirects,
    testing::Values(RedirectCase{"Followed", "/moved", false, "landed", "HTTP/1.1 200", nullptr, 2},
                    RedirectCase{"NotFollowed", "/moved", true, "moved body", "HTTP/1.1 302",
                                 "/landing", 1},
                    RedirectCase{"ContentLocation", "/described", false, "text", "HTTP/1.1 200",
                                 "/elsewhere", 1}),
    [](const testing::TestParamInfo<RedirectCase>& info) { return info.param.name; });

// Cookies live under their own path, so that stored ones reach no other test's requests.
TEST_F(HttpEngine, ProcessStoreCarriesCookieToNextCall) {
    server.Serve("/only-cookies/set",
                 CannedResponse{200, {{"Set-Cookie", "carried=abc; path=/only-cookies"}}, "set"});
    HttpOptions first;
    HttpRequestBytes(server.Address("/only-cookies/set"), first);
    EXPECT_EQ(first.receivedCookies, "carried=abc");
    EXPECT_EQ(Find(first.headers, "Cookie:"), -1);

    HttpRequestBytes(server.Address("/only-cookies/next"));
    const std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(CookiePairs(requests[0]).contains("carried=abc"));
    EXPECT_TRUE(CookiePairs(requests[1]).contains("carried=abc"));
}

TEST_F(HttpEngine, ThreadsShareOneCookieStore) {
    constexpr int kThreads = 8;
    for (int t = 0; t < kThreads; ++t) {
        const std::string pair = "thread" + std::to_string(t) + "=1";
        server.Serve("/only-cookies/set" + std::to_string(t),
                     CannedResponse{200, {{"Set-Cookie", pair + "; path=/only-cookies"}}, ""});
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int round = 0; round < 10; ++round) {
                HttpRequestBytes(server.Address("/only-cookies/set" + std::to_string(t)));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    HttpRequestBytes(server.Address("/only-cookies/all"));
    const std::set<std::string> sent = CookiePairs(server.Requests().back());
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_TRUE(sent.contains("thread" + std::to_string(t) + "=1")) << t;
    }
}

struct JarCase {
    const char* name;
    const char* jarBefore;
    std::vector<std::string> cookieLines;  // as the server got them
    const char* jarAfter;
};

// Names the case in test listings.
void PrintTo(const JarCase& c, std::ostream* os) {
    *os << c.name;
}

class JarMode : public HttpEngine, public testing::WithParamInterface<JarCase> {};

TEST_P(JarMode, SendsAndMergesJarWithoutTouchingStore) {
    const JarCase& c = GetParam();
    server.Serve("/only-cookies/store",
                 CannedResponse{200, {{"Set-Cookie", "stored=1; path=/only-cookies"}}, ""});
    server.Serve("/only-cookies/jar",
                 CannedResponse{200, {{"Set-Cookie", "b=3; path=/only-cookies"}}, ""});
    HttpRequestBytes(server.Address("/only-cookies/store"));

    HttpOptions options;
    options.cookies = c.jarBefore;
    HttpRequestBytes(server.Address("/only-cookies/jar"), options);
    EXPECT_EQ(options.cookies, c.jarAfter);
    EXPECT_EQ(options.receivedCookies, "b=3");

    HttpRequestBytes(server.Address("/only-cookies/after"));
    const std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].Values("Cookie"), c.cookieLines);
    EXPECT_TRUE(CookiePairs(requests[2]).contains("stored=1"));
    EXPECT_FALSE(CookiePairs(requests[2]).contains("b=3"));
}

INSTANTIATE_TEST_SUITE_P(Cases, JarMode,
                         testing::Values(JarCase{"Filled", "a=1; b=2", {"a=1; b=2"}, "b=3; a=1"},
                                         JarCase{"Empty", "", {}, "b=3"}),
                         [](const testing::TestParamInfo<JarCase>& info) {
                             return info.param.name;
                         });

TEST_F(HttpEngine, GathersOnePairPerSetCookieLine) {
    server.Serve("/only-cookies/three", CannedResponse{200,
                                                       {{"Set-Cookie", "x=1; path=/only-cookies"},
                                                        {"Set-Cookie", "a=b"},
                                                        {"Set-Cookie", "y=2; path=/only-cookies"}},
                                                       ""});
    HttpOptions options;
    HttpRequestBytes(server.Address("/only-cookies/three"), options);
    EXPECT_EQ(options.receivedCookies, "x=1; ; y=2");
}

TEST_F(HttpEngine, ReturnsErrorPageBodyUnchanged) {
    const std::string body("not found\0\xFF\r\n", 13);
    server.Serve("/missing", CannedResponse{404, {}, body});
    HttpOptions options;
    EXPECT_EQ(HttpRequestBytes(server.Address("/missing"), options).raw, body);
    EXPECT_TRUE(options.responseHeaders.starts_with("HTTP/1.1 404"));
}

TEST_F(HttpEngine, RefusedConnectionBehavesAsFailedHeaderQuery) {
    test::RefusingPort refusing;
    const std::string url = refusing.Address("/x");
    HttpOptions options;
    options.cookies = "a b=1";
    EXPECT_TRUE(HttpRequestBytes(url, options).empty());
    EXPECT_EQ(options.headers, "Referer: " + url + kOurLines + "\r\nCookie: a b=1");
    EXPECT_EQ(options.responseHeaders, kHeaderQueryFailed);
    EXPECT_EQ(options.redirectTarget, kHeaderQueryFailed);
    EXPECT_EQ(options.receivedCookies, "");
    EXPECT_EQ(options.cookies, "ab=1");  // the merge still ran
}

struct ProbeCase {
    const char* name;
    std::size_t position;  // 1-based start of the marker in the body
    const char* marker;
    const char* contentType;
    bool converted;
};

// Names the case in test listings.
void PrintTo(const ProbeCase& c, std::ostream* os) {
    *os << c.name;
}

class Utf8Probe : public HttpEngine, public testing::WithParamInterface<ProbeCase> {};

TEST_P(Utf8Probe, ConvertsWhenBodyOrHeadersSayUtf8) {
    const ProbeCase& c = GetParam();
    const std::string prefix = std::string(c.position - 1, 'a') + c.marker + " ";
    server.Serve("/probe",
                 CannedResponse{200, {{"Content-Type", c.contentType}}, prefix + kUtf8Zhong});
    EXPECT_EQ(HttpRequestText(server.Address("/probe")),
              prefix + (c.converted ? kGbkZhong : kUtf8Zhong));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Probe,
    testing::Values(ProbeCase{"AtFirstByte", 1, "utf-8", "text/html", true},
                    ProbeCase{"AtByte499", 499, "utf-8", "text/html", true},
                    ProbeCase{"AtByte500", 500, "utf-8", "text/html", false},
                    ProbeCase{"AtByte500HeadersSayIt", 500, "utf-8", "text/html; charset=UTF-8",
                              true},
                    ProbeCase{"UpperCaseInBody", 1, "UTF-8", "text/html", false}),
    [](const testing::TestParamInfo<ProbeCase>& info) { return info.param.name; });

// A block of 5000 characters or more hides everything the headers say; 4999 still fit.
TEST_F(HttpEngine, HeaderBlockOfFiveThousandCharactersIsLost) {
    auto serveWithPad = [this](std::size_t pad) {
        server.Serve("/long", CannedResponse{200,
                                             {{"Content-Type", "text/plain; charset=utf-8"},
                                              {"Location", "/x"},
                                              {"Set-Cookie", "big=1; path=/only-cookies"},
                                              {"X-Pad", std::string(pad, 'p')}},
                                             kUtf8Zhong});
    };
    const std::size_t basePad = 100;
    serveWithPad(basePad);
    HttpOptions measure;
    HttpRequestBytes(server.Address("/long"), measure);
    const std::size_t baseLength = measure.responseHeaders.size();
    ASSERT_LT(baseLength, 4000u);

    for (const std::size_t length : {4999u, 5000u, 6000u}) {
        SCOPED_TRACE(length);
        serveWithPad(basePad + length - baseLength);
        HttpOptions options;
        const Text body = HttpRequestText(server.Address("/long"), options);
        if (length < 5000) {
            EXPECT_EQ(options.responseHeaders.size(), length);
            EXPECT_EQ(options.redirectTarget, "/x");
            EXPECT_EQ(options.receivedCookies, "big=1");
            EXPECT_EQ(body, kGbkZhong);
        } else {
            EXPECT_EQ(options.responseHeaders, kHeaderQueryFailed);
            EXPECT_EQ(options.redirectTarget, kHeaderQueryFailed);
            EXPECT_EQ(options.receivedCookies, "");
            EXPECT_EQ(body, kUtf8Zhong);
        }
    }
}

TEST_F(HttpEngine, ProxyModeAsksTheProxyForTheAbsoluteUrl) {
    HttpOptions options;
    options.proxy = server.Address("");
    EXPECT_EQ(ToText(HttpRequestBytes("novel.invalid/book/1.html?x=1", options)), "hello");
    const RecordedRequest request = OnlyRequest();
    EXPECT_EQ(request.target, "http://novel.invalid/book/1.html?x=1");
    EXPECT_EQ(request.Values("Host"), std::vector<std::string>{"novel.invalid"});
    EXPECT_EQ(request.Values("Referer"), std::vector<std::string>{"novel.invalid/book/1.html?x=1"});
}

TEST_F(HttpEngine, EmptyProxyFailsRatherThanGoingDirect) {
    const std::string url = server.Address("/x");
    HttpOptions options;
    options.proxy = "";
    options.method = HttpMethod::kPost;
    options.postText = "a=1";
    EXPECT_TRUE(HttpRequestBytes(url, options).empty());
    EXPECT_TRUE(server.Requests().empty());
    // It fails as a send does: header text and body were made ready first.
    EXPECT_EQ(options.headers, "Referer: " + url + kOurLines);
    EXPECT_EQ(options.postBytes.raw, "a=1");
    EXPECT_EQ(options.responseHeaders, kHeaderQueryFailed);
}

TEST_F(HttpEngine, DirectModeIgnoresProxyOfEnvironment) {
    LoopbackServer environmentProxy;
    const std::string proxyUrl = "http://" + environmentProxy.Address("");
    for (const char* variable : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
        setenv(variable, proxyUrl.c_str(), 1);
    }
    const Text body = ToText(HttpRequestBytes(server.Address("/direct")));
    for (const char* variable : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
        unsetenv(variable);
    }
    EXPECT_EQ(body, "hello");
    EXPECT_EQ(OnlyRequest().target, "/direct");
    EXPECT_TRUE(environmentProxy.Requests().empty());
}

struct PostCase {
    const char* name;
    std::string postText;
    std::string postBytes;
    std::string sent;
    std::string headers;
    std::string contentType = "application/x-www-form-urlencoded";
};

// Names the case in test listings.
void PrintTo(const PostCase& c, std::ostream* os) {
    *os << c.name;
}

class Post : public HttpEngine, public testing::WithParamInterface<PostCase> {};

TEST_P(Post, SendsBodyWithoutExpect) {
    const PostCase& c = GetParam();
    HttpOptions options;
    options.method = HttpMethod::kPost;
    options.postText = c.postText;
    options.postBytes = Bytes{c.postBytes};
    options.headers = c.headers;
    HttpRequestBytes(server.Address("/form"), options);
    EXPECT_TRUE(options.postBytes.raw == c.sent);

    const RecordedRequest request = OnlyRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.body == c.sent) << "received " << request.body.size() << " bytes";
    EXPECT_TRUE(request.Values("Expect").empty());
    EXPECT_EQ(request.Values("Content-Type"), std::vector<std::string>{c.contentType});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Post,
    testing::Values(PostCase{"FromText", "a=1&b=2", "", "a=1&b=2", ""},
                    PostCase{"BytesWin", "ignored", std::string("x\0y", 3), std::string("x\0y", 3),
                             ""},
                    PostCase{"Empty", "", "", "", ""},
                    // Past the size where libcurl would ask for "100-continue" by itself.
                    PostCase{"Large", std::string(2 << 20, 'q'), "", std::string(2 << 20, 'q'),
                             "Content-Type: application/octet-stream", "application/octet-stream"}),
    [](const testing::TestParamInfo<PostCase>& info) { return info.param.name; });

TEST_F(HttpEngine, OtherSchemesNeverLeaveTheProgram) {
    for (const char* pattern :
         {"ftp://127.0.0.1:{port}/x", "file:///etc/hostname", "gopher://127.0.0.1:{port}/",
          "dict://127.0.0.1:{port}/", "127.0.0.1:{port}/a b", "127.0.0.1:{port}/a\r\nX-Injected: 1",
          "me@127.0.0.1:{port}/"}) {
        const std::string url = WithPort(pattern, server.port());
        SCOPED_TRACE(url);
        HttpOptions options;
        EXPECT_TRUE(HttpRequestBytes(url, options).empty());
        EXPECT_EQ(HttpRequestText(url), "");
        // Refused before anything is sent: not even the header text is completed.
        EXPECT_EQ(options.headers, "");
        EXPECT_EQ(options.responseHeaders, "");
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpEngine, RedirectToOtherSchemeIsNotFollowed) {
    const std::filesystem::path secret =
        std::filesystem::temp_directory_path() / ("vazoz-net-secret-" + std::to_string(getpid()));
    std::ofstream(secret) << "secret";
    for (const std::string& location :
         {"file://" + secret.string(), WithPort("ftp://127.0.0.1:{port}/x", server.port())}) {
        SCOPED_TRACE(location);
        server.Serve("/away", CannedResponse{302, {{"Location", location}}, "moved"});
        HttpOptions options;
        EXPECT_TRUE(HttpRequestBytes(server.Address("/away"), options).empty());
        EXPECT_TRUE(options.responseHeaders.starts_with("HTTP/1.1 302"));
        EXPECT_EQ(options.redirectTarget, location);
    }
    std::filesystem::remove(secret);
    EXPECT_EQ(server.Requests().size(), 2u);
}

}  // namespace
}  // namespace vazoz
