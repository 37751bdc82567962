// The request engine's one exchange on a handle the caller owns, for callers that keep their
// connections between requests (the page fetcher of a download).
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <string_view>

#include "net/http.h"
#include "net/transfer.h"

namespace vazoz {

struct ExchangeConnection {
    std::chrono::milliseconds deadline{0};  // see TransferRequest::deadline
    CURLM* keptMulti = nullptr;             // see TransferRequest::keptMulti
};

// What HttpRequestBytes does, on `easy` (reset first, so a reused handle sends exactly what a
// new one would, over a kept connection when one is open). The outcome's body is the page.
TransferOutcome HttpExchange(CURL* easy, const ExchangeConnection& connection, std::string_view url,
                             HttpOptions& options);

// True when the body is read as UTF-8: "utf-8" near its start or in the response headers.
bool LooksLikeUtf8(const Bytes& body, const Text& responseHeaders);
// The body as HttpRequestText gives it: GBK text, recoded from UTF-8 when it looks like UTF-8.
Text BodyAsText(Bytes body, const Text& responseHeaders);

}  // namespace vazoz
