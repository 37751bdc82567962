// The HTTP request engine: one request per call, the body handed back whatever the status.
#pragma once

#include <optional>

#include "net/request_limits.h"
#include "net/stop.h"
#include "text/text.h"

namespace vazoz {

inline constexpr const char* kDefaultUserAgent =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; .NET CLR 2.0.50727; .NET CLR 3.0.04506.648;"
    " .NET CLR 3.5.21022)";

enum class HttpMethod { kGet, kPost };

struct HttpOptions {
    HttpMethod method = HttpMethod::kGet;
    Text postText;
    // Jar mode when given (even empty): sent as the Cookie line, replaced by the merged jar.
    std::optional<Text> cookies;
    Text receivedCookies;  // out
    Text headers;          // in and out: extra lines, then the whole header text sent
    Text redirectTarget;   // out
    bool noRedirect = false;
    Bytes postBytes;  // in and out
    // Proxy mode when given (even empty): host:port of an HTTP proxy (or a socks5:// address,
    // see ProxyUrl); absent: the program's proxy, else a direct connection.
    std::optional<Text> proxy;
    Text responseHeaders;  // out: raw header block of the final response
    Text finalUrl;         // out: where the final response came from after a redirect; else empty
    StopToken stop;        // a stop request abandons the transfer
    // A body beyond this is refused while it streams, and the call gives no body at all.
    std::size_t bodyLimit = kPageBodyLimit;
};

Bytes HttpRequestBytes(std::string_view url, HttpOptions& options);
Bytes HttpRequestBytes(std::string_view url, StopToken stop = {});
// The body as GBK text, converted from UTF-8 when the response looks like UTF-8.
Text HttpRequestText(std::string_view url, HttpOptions& options);
Text HttpRequestText(std::string_view url, StopToken stop = {});

Text UrlHost(std::string_view url, bool keepPort = false);
int UrlPort(std::string_view url);
Text UrlPath(std::string_view url);

}  // namespace vazoz
