// The request engine as one download worker uses it: one handle kept for all its pages, so they
// go over kept-alive connections, and a result that says why a page did not arrive.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "net/curl_handle.h"
#include "net/stop.h"
#include "text/text.h"

namespace vazoz {

enum class PageFailure {
    kNone,        // the whole body arrived with a status below 400
    kConnection,  // refused, reset, or the body cut short (reset mid-body, short, broken chunk)
    kTimeout,     // the connection or the whole request took longer than allowed
    kStatus,      // the server answered with a status of 400 or above
    kTooLarge,    // the body passed the size limit
    kStopped,     // a stop request abandoned it
};

struct PageResult {
    PageFailure failure = PageFailure::kConnection;
    long status = 0;                       // of the final response; 0 when none arrived
    std::optional<int> retryAfterSeconds;  // a 429's or 503's "Retry-After" in seconds
    Text body;                             // the page; empty unless failure is kNone

    bool Arrived() const { return failure == PageFailure::kNone; }
};

// How a page's bytes become its text.
enum class PageForm {
    kBytes,  // as they came (HttpRequestBytes)
    kText,   // recoded from UTF-8 when they look like UTF-8 (HttpRequestText)
};

struct TransferOutcome;
struct HttpOptions;

class PageFetcher {
  public:
    // `deadline` bounds each whole request; zero: the engine's kRequestDeadline.
    explicit PageFetcher(std::chrono::milliseconds deadline = std::chrono::milliseconds(0));

    // One GET that sends exactly what HttpRequestBytes(url, stop) sends.
    PageResult Fetch(std::string_view url, PageForm form, StopToken stop);
    // The request `options` describe (a POST with its body, header lines of the caller's), as
    // HttpRequestBytes(url, options) sends it, its out fields filled the same way. A non-zero
    // `deadline` bounds this request instead of the fetcher's own.
    PageResult Fetch(std::string_view url, HttpOptions& options, PageForm form,
                     std::chrono::milliseconds deadline = std::chrono::milliseconds(0));

  private:
    CurlEasy easy_;
    CurlMulti multi_;  // holds the connection cache between requests
    std::chrono::milliseconds deadline_;
};

// One GET on a connection of its own, as HttpRequestBytes or HttpRequestText sends it, for
// callers that fetch a page now and then (the catalogue).
PageResult FetchSinglePage(std::string_view url, PageForm form, StopToken stop = {});

// How a finished transfer reads as a page: its failure, status, "Retry-After" and body, the
// body as `form` says (`responseHeaders` tells whether it is UTF-8).
PageResult PageResultOf(TransferOutcome outcome, PageForm form, const Text& responseHeaders);

// The seconds of a "Retry-After" line in a raw header block, when it gives whole seconds.
std::optional<int> RetryAfterSeconds(std::string_view headerBlock);

}  // namespace vazoz
