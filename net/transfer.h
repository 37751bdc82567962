// One libcurl transfer with the safety rules and time-outs every request of the program shares.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "net/header_block.h"
#include "net/request_limits.h"
#include "net/stop.h"
#include "text/text.h"

namespace vazoz {

struct TransferRequest {
    std::string url;  // already made safe (SafeRequestUrl)
    StopToken stop;
    // The proxy's address as ProxyUrl gives it; absent: the program's (ProgramProxy), if any.
    std::optional<std::string> proxy{};
    bool followRedirects = true;
    // The whole transfer, connection included, must end within this; zero: kRequestDeadline.
    std::chrono::milliseconds deadline{0};
    // A body beyond this many bytes is refused: the transfer ends and gives no body at all.
    std::size_t bodyLimit = kPageBodyLimit;
    // A multi handle the caller keeps between transfers: its connection cache keeps the
    // connections alive for the next transfer. Null: one made for this transfer alone.
    CURLM* keptMulti = nullptr;
};

struct TransferOutcome {
    bool succeeded = false;               // the whole response arrived
    bool stopped = false;                 // a stop request ended it
    bool tooLarge = false;                // the body or the header block passed its limit
    Bytes body;                           // as far as it arrived; empty when stopped or too large
    HeaderBlock headers;                  // of the final response
    CURLcode result = CURLE_FAILED_INIT;  // libcurl's word on the transfer
    long status = 0;                      // HTTP status of the final response; 0 when none
    // Where the final response came from when a redirect was followed; else empty.
    std::string finalUrl;
};

// Sets the shared options on `easy` (the caller has set those of its own request: method,
// header lines, cookies) and runs the transfer to its end, its failure or a stop request.
// Requests go over HTTP/1.1 with verified certificates, only to http and https (redirects
// included), never through a proxy of the environment, under the limits of request_limits.h.
TransferOutcome PerformTransfer(CURL* easy, const TransferRequest& request);

}  // namespace vazoz
