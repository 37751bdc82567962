// Which answer of a rule-only site an address gets: the search (decoding its key in the site's
// charset), the book, list and chapter pages, the JSON API, the covers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "testsites/router.h"
#include "testsites/rule_pages.h"

namespace vazoz::testsites {

struct RuleRequest {
    std::string_view method;  // "GET", "POST", ...
    std::string_view path;    // starts with the site's prefix
    std::string_view query;   // after "?", percent-encoded as received
    std::string_view body;
    std::string_view cookie;  // the "Cookie" header's value
};

Reply RuleSiteReply(const RulePageContext& context, const RuleSiteProfile& profile,
                    const RuleRequest& request);

// The value of the cookie `name` in a "Cookie" header's value; nothing when it has none.
std::optional<std::string> CookieValue(std::string_view cookieHeader, std::string_view name);

// The value of field `name` of a form (a query or an x-www-form-urlencoded body): percent-escapes
// and "+" decoded to the bytes they stand for; empty when the form has no such field.
std::string FormValue(std::string_view form, std::string_view name);

// UTF-8 HTML in `charset` ("gbk" or "gb2312"), every character the charset lacks written as a
// numeric character reference ("&#127769;"), as such a site writes what its charset cannot hold.
std::string Utf8ToCharsetWithReferences(std::string_view utf8, std::string_view charset);

}  // namespace vazoz::testsites
