// Rule URLs with their options become one request each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sites/rules/model/source_header.h"
#include "sites/rules/request/request_description.h"

namespace vazoz::rules {
namespace {

constexpr const char* kBase = "http://127.0.0.1:8123/";

struct RequestCase {
    const char* name;
    const char* rule;
    const char* key;
    int page;
    const char* sourceHeader;  // the source's `header`
    // Expected on success:
    HttpMethod method;
    const char* url;
    const char* body;
    const char* headers;  // "Name: value" lines
    const char* charset;  // "" for none
};

std::string Lines(const std::vector<HttpHeader>& headers) {
    std::string lines;
    for (const HttpHeader& header : headers) {
        lines += header.name + ": " + header.value + "\n";
    }
    return lines;
}

std::string CharsetText(const std::optional<PageCharset>& charset) {
    return charset ? IconvName(*charset) : "";
}

const RequestCase kRequests[] = {
    {"plain GET, key in UTF-8", "/search?q={{key}}&p={{page}}", "你好 x", 2, "", HttpMethod::kGet,
     "http://127.0.0.1:8123/search?q=%E4%BD%A0%E5%A5%BD%20x&p=2", "", "", ""},
    {"absolute address", "http://127.0.0.1:9/s/{{key}}.html", "a/b", 1, "", HttpMethod::kGet,
     "http://127.0.0.1:9/s/a%2Fb.html", "", "", ""},
    {"relative without slash", "modules/article/search.php?searchkey={{key}}", "k", 1, "",
     HttpMethod::kGet, "http://127.0.0.1:8123/modules/article/search.php?searchkey=k", "", "", ""},
    {"GBK key in the address", "/s.php?q={{key}},{\"charset\": \"gbk\"}", "你好", 1, "",
     HttpMethod::kGet, "http://127.0.0.1:8123/s.php?q=%C4%E3%BA%C3", "", "", "GBK"},
    {"gb2312 is read as GBK, gb18030 as itself", "/s?q={{key}},{'charset':'GB18030'}", "你", 1, "",
     HttpMethod::kGet, "http://127.0.0.1:8123/s?q=%C4%E3", "", "", "GB18030"},
    {"POST form in GBK, literal Chinese encoded too, line breaks dropped",
     "/s.php,{\n  \"charset\": \"gbk\",\n  \"method\": \"POST\",\n  \"body\": "
     "\"s={{key}}&submit=搜索&&\\nt=1\"\n}",
     "你好", 1, "", HttpMethod::kPost, "http://127.0.0.1:8123/s.php",
     "s=%C4%E3%BA%C3&submit=%CB%D1%CB%F7&&t=1", "Content-Type: application/x-www-form-urlencoded\n",
     "GBK"},
    {"single quotes and a method in small letters",
     "/search.html,{\n'method': 'post',\n'body': 'searchkey={{key}}&s=articlename'\n}", "书", 1, "",
     HttpMethod::kPost, "http://127.0.0.1:8123/search.html", "searchkey=%E4%B9%A6&s=articlename",
     "Content-Type: application/x-www-form-urlencoded\n", ""},
    {"a GET does not send its body", "/s,{\"method\": \"Get\", \"body\": \"q={{key}}\"}", "k", 1,
     "", HttpMethod::kGet, "http://127.0.0.1:8123/s", "", "", ""},
    {"JSON body in single quotes, the key as JSON text",
     "/api,{\"body\": '{\"q\":\"{{key}}\",\"page\":{{page}}}', \"method\": \"POST\"}", "a\"b", 3,
     "", HttpMethod::kPost, "http://127.0.0.1:8123/api", "{\"q\":\"a\\\"b\",\"page\":3}",
     "Content-Type: application/json; charset=UTF-8\n", ""},
    {"a body given as an object is sent as JSON",
     "/api,{\"method\": \"POST\", \"body\": {\"q\": \"{{key}}\"}}", "k", 1, "", HttpMethod::kPost,
     "http://127.0.0.1:8123/api", "{\"q\":\"k\"}",
     "Content-Type: application/json; charset=UTF-8\n", ""},
    {"source headers, then the URL's over them, with the key",
     "/s?q={{key}},{\"headers\": {\"user-agent\": \"B\", \"Referer\": \"/s?q={{key}}\"}}", "书", 1,
     "{'User-Agent': 'A', 'Cookie': 'c=1'}", HttpMethod::kGet,
     "http://127.0.0.1:8123/s?q=%E4%B9%A6", "",
     "user-agent: B\nCookie: c=1\nReferer: /s?q=%E4%B9%A6\n", ""},
    {"headers option written as a string",
     "/s,{\"method\":\"POST\",\"headers\":\"{'Content-Type':'text/plain'}\",\"body\":\"x\"}", "k",
     1, "", HttpMethod::kPost, "http://127.0.0.1:8123/s", "x", "Content-Type: text/plain\n", ""},
    {"headers that cannot be read are not sent", "/s,{\"headers\": \"{Referer: x}\"}", "k", 1,
     "Mozilla/5.0", HttpMethod::kGet, "http://127.0.0.1:8123/s", "", "", ""},
    {"page list, first page", "/list<,_{{page}}>.html?q={{key}}", "k", 1, "", HttpMethod::kGet,
     "http://127.0.0.1:8123/list.html?q=k", "", "", ""},
    {"page list, later page", "/list<,_{{page}}>.html?q={{key}}", "k", 3, "", HttpMethod::kGet,
     "http://127.0.0.1:8123/list_3.html?q=k", "", "", ""},
    {"page arithmetic", "/s-{{key}}-{{page-1}}.html", "k", 1, "", HttpMethod::kGet,
     "http://127.0.0.1:8123/s-k-0.html", "", "", ""},
    {"blanks around the address, spaces inside it, a fragment", "\n  /s?q={{key}}&t=a b#x  ", "k",
     1, "", HttpMethod::kGet, "http://127.0.0.1:8123/s?q=k&t=a%20b", "", "", ""},
    {"an empty charset is none", "/s?q={{key}},{'charset': ''}", "你", 1, "", HttpMethod::kGet,
     "http://127.0.0.1:8123/s?q=%E4%BD%A0", "", "", ""},
    {"webView false is no web view", "/s?q={{key}},{\"webView\": false}", "k", 1, "",
     HttpMethod::kGet, "http://127.0.0.1:8123/s?q=k", "", "", ""},
    {"a comma not followed by an object is part of the address", "/s?q={{key}},2", "k", 1, "",
     HttpMethod::kGet, "http://127.0.0.1:8123/s?q=k,2", "", "", ""},
};

TEST(DescribeRequest, GivesTheRequestOfEachRule) {
    for (const RequestCase& c : kRequests) {
        SCOPED_TRACE(c.name);
        Expected<std::vector<HttpHeader>, HeaderFault> headers = ParseHeaders(c.sourceHeader);
        const Expected<RequestDescription, RequestFault> request =
            DescribeRequest(c.rule, kBase, headers ? *headers : std::vector<HttpHeader>(),
                            RequestInput{c.key, c.page, {}});
        ASSERT_TRUE(request.has_value()) << RequestFaultText(request.error());
        EXPECT_EQ(request->method, c.method);
        EXPECT_EQ(request->url, c.url);
        EXPECT_EQ(request->body, c.body);
        EXPECT_EQ(Lines(request->headers), c.headers);
        EXPECT_EQ(CharsetText(request->charset), c.charset);
    }
}

struct FaultCase {
    const char* rule;
    const char* base;
    RequestFault fault;
    const char* text;
};

const FaultCase kFaults[] = {
    {"/s?q={{key}},{\"webView\": true}", kBase, {RequestFault::kWebView, "webView"}, "webView"},
    {"/s?q={{key}},{'webView': 'true'}", kBase, {RequestFault::kWebView, "webView"}, "webView"},
    {"/s,{\"js\": \"result\"}", kBase, {RequestFault::kScript, "js"}, "选项 js 需要 JavaScript"},
    {"/s,{\"method\": \"PUT\"}", kBase, {RequestFault::kMethod, "PUT"}, "不支持的请求方法：PUT"},
    {"/s,{\"charset\": \"big5\"}", kBase, {RequestFault::kCharset, "big5"}, "不支持的字符集：big5"},
    {"/s,{\n“charset”: “gbk”\n}",
     kBase,
     {RequestFault::kOptions, "{\n“charset”: “gbk”\n}"},
     "地址后的选项不是 JSON 对象"},
    {"/s,{\"a\"}", kBase, {RequestFault::kOptions, "{\"a\"}"}, "地址后的选项不是 JSON 对象"},
    {"/b/{{$.id}}", kBase, {RequestFault::kTemplate, "{{$.id}}"}, "无法求值的模板：{{$.id}}"},
    {"ftp://127.0.0.1/s",
     kBase,
     {RequestFault::kUrl, "ftp://127.0.0.1/s", UrlFault::kNotHttp},
     "不是 http 或 https 地址"},
    {"/search?q={{key}}",
     "www.example.com",
     {RequestFault::kUrl, "/search?q={{key}}", UrlFault::kNoBase},
     "相对地址没有可依据的 http 或 https 地址"},
    {"#",
     "",
     {RequestFault::kUrl, "#", UrlFault::kNoBase},
     "相对地址没有可依据的 http 或 https 地址"},
};

TEST(DescribeRequest, SaysWhyARuleCannotBeFetched) {
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.rule);
        const Expected<RequestDescription, RequestFault> request =
            DescribeRequest(c.rule, c.base, {}, RequestInput{"k", 1, {}});
        ASSERT_FALSE(request.has_value()) << request->url;
        EXPECT_EQ(request.error(), c.fault);
        EXPECT_EQ(RequestFaultText(request.error()), c.text);
    }
}

TEST(DescribeRequest, LeavesTheRuleEnginesTemplatesToItsHook) {
    const TemplateHook hook = [](std::string_view expression) -> std::optional<std::string> {
        return expression == "$.id" ? std::optional<std::string>("7") : std::nullopt;
    };
    const Expected<RequestDescription, RequestFault> request = DescribeRequest(
        "/book/{{$.id}}/1.html", "http://127.0.0.1:8123/list/2/", {}, RequestInput{"", 1, hook});
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->url, "http://127.0.0.1:8123/book/7/1.html");

    // A value that brings a line break into a header drops that header.
    const TemplateHook lines = [](std::string_view) -> std::optional<std::string> {
        return "a\r\nInjected: 1";
    };
    const Expected<RequestDescription, RequestFault> guarded =
        DescribeRequest("/b,{'headers': {'X-Id': '{{$.id}}', 'X-Ok': '1'}}",
                        "http://127.0.0.1:8123/", {}, RequestInput{"", 1, lines});
    ASSERT_TRUE(guarded.has_value());
    EXPECT_EQ(guarded->headers, (std::vector<HttpHeader>{{"X-Ok", "1"}}));
}

struct SplitCase {
    const char* rule;
    const char* address;
    const char* options;
};

constexpr SplitCase kSplits[] = {
    {"/s?q={{key}},{\"method\":\"POST\"}", "/s?q={{key}}", "{\"method\":\"POST\"}"},
    {"/s , \n {'a':1}", "/s", "{'a':1}"},
    {"/s?p=<,{{page}}>", "/s?p=<,{{page}}>", ""},
    {"/s?q={{a,{b}}},{'c':1}", "/s?q={{a,{b}}}", "{'c':1}"},
    {"/s,x,{'c':1}", "/s,x", "{'c':1}"},
    {"  /s  ", "/s", ""},
};

TEST(SplitUrlRule, CutsAtTheCommaBeforeTheOptions) {
    for (const SplitCase& c : kSplits) {
        const UrlRule parts = SplitUrlRule(c.rule);
        EXPECT_EQ(parts.address, c.address) << c.rule;
        EXPECT_EQ(parts.options, c.options) << c.rule;
    }
}

TEST(DescribeSearch, ResolvesAgainstTheSourceUrlWithoutItsNote) {
    RuleSource source;
    source.url = " http://127.0.0.1:8123/#精校 ";
    source.searchUrl = "search?q={{key}}";
    source.header = "{\"Referer\": \"http://127.0.0.1:8123/\"}";
    const Expected<RequestDescription, RequestFault> request = DescribeSearch(source, "k", 1);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->url, "http://127.0.0.1:8123/search?q=k");
    EXPECT_EQ(Lines(request->headers), "Referer: http://127.0.0.1:8123/\n");
    EXPECT_EQ(SourceBaseUrl(source), "http://127.0.0.1:8123/");
}

}  // namespace
}  // namespace vazoz::rules
