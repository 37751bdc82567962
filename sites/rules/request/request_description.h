// What a rule URL asks for, as one request: the address, then options after a comma, as
// sources write them (JSON, or JSON with single quotes):
//
//   /modules/article/search.php,{"method": "POST", "body": "searchkey={{key}}", "charset": "gbk"}
//
// Options read: `method` (GET or POST, in any case), `body`, `charset` (gbk, gb2312, gb18030,
// utf-8: the encoding of the key in the address and the body, and of the answer), `headers`
// (an object, or a string holding one). `webView` and script options (`js`, `bodyJs`,
// `webJs`) make the URL one that cannot be fetched here. Others are ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sites/rules/model/source_header.h"
#include "sites/rules/model/source_model.h"
#include "sites/rules/request/url_address.h"
#include "sites/rules/request/url_encoding.h"
#include "sites/rules/request/url_template.h"
#include "text/expected.h"

namespace vazoz::rules {

enum class HttpMethod { kGet, kPost };

struct RequestDescription {
    HttpMethod method = HttpMethod::kGet;
    std::string url;   // absolute http(s), percent-encoded, without a fragment
    std::string body;  // sent with POST only
    // The source's headers, then the URL's own over them; a POST without a Content-Type gets
    // the one its body needs (a form, or JSON for a body that starts with "{" or "[").
    std::vector<HttpHeader> headers;
    // The charset the URL names: how its answer is read. Nothing when it names none (the answer
    // then says itself; the key was encoded as UTF-8).
    std::optional<PageCharset> charset;

    bool operator==(const RequestDescription&) const = default;
};

struct RequestFault {
    enum Kind {
        kOptions,   // the text after the comma is not a JSON object
        kWebView,   // the URL asks for a web view
        kScript,    // an option that holds script
        kMethod,    // a method other than GET and POST
        kCharset,   // a charset other than those above
        kTemplate,  // a "{{...}}" that has no value here
        kUrl,       // the address is not an http(s) address
    } kind = kOptions;
    std::string detail;  // the option, method, charset or template, as written
    UrlFault url{};      // for kUrl

    bool operator==(const RequestFault&) const = default;
};

// The reason as the user reads it, UTF-8.
std::string RequestFaultText(const RequestFault& fault);

struct UrlRule {
    std::string_view address;  // blanks around it removed
    std::string_view options;  // from its "{" to the end; empty when there are none
};

// The rule split at the first comma, outside "{{...}}", that is followed (after blanks) by a
// single "{".
UrlRule SplitUrlRule(std::string_view rule);

struct RequestInput {
    std::string_view key;  // the search word, UTF-8
    int page = 1;
    TemplateHook hook;  // for the templates the URL layer does not fill (may be empty)
};

// The request of `rule` on the page at `pageUrl` (what a relative address is resolved
// against), with the source's `headers`. Page lists are chosen first; "{{key}}" becomes the
// key percent-encoded in the charset, in the address, a form body and the header values, and
// the key as a JSON string's text in a JSON body. Line breaks in a form body are dropped, and
// what a URL or a form cannot carry is percent-encoded in the charset.
Expected<RequestDescription, RequestFault> DescribeRequest(std::string_view rule,
                                                           std::string_view pageUrl,
                                                           const std::vector<HttpHeader>& headers,
                                                           const RequestInput& input);

// The source's base address: its bookSourceUrl without blanks around it and without what
// follows a "#" (where sources put notes: "https://example.com#精校").
std::string SourceBaseUrl(const RuleSource& source);

// The headers of the source's `header`; none when it is not a JSON object.
std::vector<HttpHeader> SourceHeaders(const RuleSource& source);

// The search request of `source` for `key`, page `page`.
Expected<RequestDescription, RequestFault> DescribeSearch(const RuleSource& source,
                                                          std::string_view key, int page = 1);

}  // namespace vazoz::rules
