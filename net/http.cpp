// The request engine: the header text, the transfer, and what is read back from the response.
#include "net/http.h"
#include "net/http_exchange.h"

#include <algorithm>
#include <array>

#include "net/cookie_jar.h"
#include "net/cookie_store.h"
#include "net/curl_handle.h"
#include "net/encoding.h"
#include "net/header_block.h"
#include "net/proxy.h"
#include "net/request_url.h"
#include "net/transfer.h"
#include "text/text_between.h"

namespace vazoz {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// The raw header block is read into a buffer of HeaderBlock::kKeptLimit characters: a block
// that needs all of it (with its terminating zero) does not fit, and the buffer keeps its spaces.
constexpr std::size_t kHeaderBufferSize = HeaderBlock::kKeptLimit;
// The body is read as UTF-8 when "utf-8" starts within its first this-many bytes.
constexpr std::size_t kUtf8ProbeBytes = 499;

Text UserAgent(const Text& headers) {
    if (Find(headers, "User-Agent:", 1, true) == -1) {
        return kDefaultUserAgent;
    }
    Text agent = Trim(TextBetween(headers, "User-Agent:", "\r\n"));
    return agent.empty() ? ValueAfterColon(headers) : agent;
}

void AppendLineIfMissing(Text& headers, std::string_view name, std::string_view line) {
    if (Find(headers, name) == -1) {
        headers.append(kLineEnd).append(line);
    }
}

// The header text the request carries: the caller's lines, then ours where the caller has none.
void CompleteHeaders(Text& headers, std::string_view url, const std::optional<Text>& cookies) {
    if (Find(headers, "Referer:") == -1) {
        if (!headers.empty()) {
            headers.append(kLineEnd);
        }
        headers.append("Referer: ").append(url);
    }
    AppendLineIfMissing(headers, "Accept:", "Accept: */*");
    AppendLineIfMissing(headers, "Accept-Language:", "Accept-Language: zh-cn");
    AppendLineIfMissing(headers,
                        "Content-Type:", "Content-Type: application/x-www-form-urlencoded");
    if (cookies && !cookies->empty()) {
        headers.append(kLineEnd).append("Cookie: ").append(*cookies);
    }
}

bool StartsWithName(std::string_view line, std::string_view nameWithColon) {
    return line.size() >= nameWithColon.size() &&
           ToLower(line.substr(0, nameWithColon.size())) == ToLower(nameWithColon);
}

// The header lines as libcurl sends them. libcurl would add lines of its own where a request
// has none of that name ("Accept: */*", an "Expect: 100-continue" before a large POST body, a
// form Content-Type for a POST); an empty "Name:" entry keeps each of them out.
std::optional<CurlHeaderList> HeaderList(const Text& headers) {
    static constexpr std::array<std::string_view, 3> kLibraryLines = {
        "Accept:", "Expect:", "Content-Type:"};
    const TextArray lines = Split(headers, kLineEnd);
    CurlHeaderList list;
    for (const Text& line : lines) {
        if (!line.empty() && !list.Append(line)) {
            return std::nullopt;
        }
    }
    for (std::string_view name : kLibraryLines) {
        const bool present = std::any_of(lines.begin(), lines.end(), [name](const Text& line) {
            return StartsWithName(line, name);
        });
        if (!present && !list.Append(std::string(name))) {
            return std::nullopt;
        }
    }
    return list;
}

bool ApplyRequestOptions(CURL* easy, const HttpOptions& options, const Text& agent,
                         const CurlHeaderList& headerList) {
    bool ok = true;
    auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
    };
    set(CURLOPT_USERAGENT, agent.c_str());
    set(CURLOPT_HTTPHEADER, headerList.get());
    if (options.method == HttpMethod::kPost) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(options.postBytes.size()));
        set(CURLOPT_POSTFIELDS, options.postBytes.data());
    } else {
        set(CURLOPT_HTTPGET, 1L);
    }
    // With a jar of its own the request neither sends stored cookies nor stores new ones.
    if (!options.cookies) {
        if (CURLSH* share = ProcessCookieShare()) {
            set(CURLOPT_SHARE, share);
            set(CURLOPT_COOKIEFILE, "");
        }
    }
    return ok;
}

// Reads Location and Set-Cookie lines out of the raw header block.
void ReadResponseLines(HttpOptions& options) {
    options.receivedCookies.clear();
    for (const Text& line : Split(options.responseHeaders, kLineEnd)) {
        if (Find(line, "Location:") != -1) {
            options.redirectTarget = ValueAfterColon(line);
        }
        if (Find(line, "Set-Cookie") != -1) {
            options.receivedCookies.append(Trim(TextBetween(line, "Set-Cookie:", ";")));
            options.receivedCookies.append("; ");
        }
    }
    options.receivedCookies =
        Left(options.receivedCookies, static_cast<int>(options.receivedCookies.size()) - 2);
}

}  // namespace

TransferOutcome HttpExchange(CURL* easy, const ExchangeConnection& connection, std::string_view url,
                             HttpOptions& options) {
    const Text agent = UserAgent(options.headers);
    const std::optional<std::string> requestUrl = SafeRequestUrl(url);
    if (easy == nullptr || !requestUrl) {
        return TransferOutcome();
    }
    // A reused handle starts from nothing but keeps its caches (connections, names, sessions).
    // The list of cookie files goes first: libcurl 7.88 forgets to free it on a reset, so a
    // kept handle would lose one node a request. The cookies themselves live in the share.
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, nullptr);
    curl_easy_reset(easy);
    CompleteHeaders(options.headers, url, options.cookies);
    if (options.method == HttpMethod::kPost && options.postBytes.empty()) {
        options.postBytes = ToBytes(options.postText);
    }

    TransferOutcome outcome;
    const std::optional<CurlHeaderList> headerList = HeaderList(options.headers);
    // A proxy that names no host to go through (an empty one among them) makes the request fail
    // rather than go direct.
    const std::optional<std::string> proxy =
        options.proxy ? ProxyUrl(*options.proxy) : std::nullopt;
    const bool proxyNamed = !options.proxy || proxy;
    if (headerList && proxyNamed && ApplyRequestOptions(easy, options, agent, *headerList)) {
        TransferRequest request{*requestUrl, options.stop, proxy, !options.noRedirect};
        request.deadline = connection.deadline;
        request.keptMulti = connection.keptMulti;
        request.bodyLimit = options.bodyLimit;
        outcome = PerformTransfer(easy, request);
    }

    const bool headersFit =
        outcome.headers.complete() && outcome.headers.length() < kHeaderBufferSize;
    options.responseHeaders = headersFit ? ToText(outcome.headers.text())
                                         : BlankText(static_cast<int>(kHeaderBufferSize));
    options.finalUrl = outcome.finalUrl;
    options.redirectTarget.clear();
    ReadResponseLines(options);
    if (options.cookies) {
        MergeCookies(*options.cookies, options.receivedCookies);
    }
    if (options.redirectTarget.empty()) {
        options.redirectTarget = options.responseHeaders;
    }
    return outcome;
}

namespace {

Bytes Exchange(std::string_view url, HttpOptions& options) {
    CurlEasy easy;
    return std::move(HttpExchange(easy.get(), ExchangeConnection{}, url, options).body);
}

}  // namespace

bool LooksLikeUtf8(const Bytes& body, const Text& responseHeaders) {
    const std::size_t at = std::string_view(body.raw).substr(0, kUtf8ProbeBytes + 4).find("utf-8");
    return at < kUtf8ProbeBytes || Find(responseHeaders, "utf-8", 1, true) != -1;
}

Text BodyAsText(Bytes body, const Text& responseHeaders) {
    if (LooksLikeUtf8(body, responseHeaders)) {
        body = ConvertCharset(body);
    }
    return ToText(body);
}

Bytes HttpRequestBytes(std::string_view url, HttpOptions& options) {
    return Exchange(url, options);
}

Bytes HttpRequestBytes(std::string_view url, StopToken stop) {
    HttpOptions options;
    options.stop = std::move(stop);
    return HttpRequestBytes(url, options);
}

Text HttpRequestText(std::string_view url, HttpOptions& options) {
    return BodyAsText(Exchange(url, options), options.responseHeaders);
}

Text HttpRequestText(std::string_view url, StopToken stop) {
    HttpOptions options;
    options.stop = std::move(stop);
    return HttpRequestText(url, options);
}

}  // namespace vazoz
