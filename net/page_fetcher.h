// The request engine as one download worker uses it: one handle kept for all its pages, so they
// go over kept-alive connections, and a result that says why a page did not arrive.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "net/curl_handle.h"
#include "net/request_limits.h"
#include "net/stop.h"
#include "text/text.h"

namespace vazoz {

enum class PageFailure {
    kNone,            // the whole body arrived with a status below 400
    kConnection,      // refused, reset, or the body cut short (reset mid-body, short, broken chunk)
    kTimeout,         // the connection or the whole request took longer than allowed
    kStatus,          // the server answered with a status of 400 or above
    kTooLarge,        // the body passed the size limit
    kStopped,         // a stop request abandoned it
    kHeaderTooLarge,  // the header block passed its limit (kHeaderBlockLimit)
    kTooManyRedirects,  // the redirects went on past their limit (a loop)
};

struct PageResult {
    PageFailure failure = PageFailure::kConnection;
    long status = 0;                       // of the final response; 0 when none arrived
    std::optional<int> retryAfterSeconds;  // a 429's or 503's "Retry-After" in seconds
    // The page; empty unless failure is kNone, or kStatus for a request that keeps the body of
    // a failing status.
    Text body;

    bool Arrived() const { return failure == PageFailure::kNone; }
};

// How a page's bytes become its text.
enum class PageForm {
    kBytes,  // as they came (HttpRequestBytes)
    kText,   // recoded from UTF-8 when they look like UTF-8 (HttpRequestText)
    kWhole,  // every byte, zero bytes included (a picture); kBytes ends at the first zero byte
};

// What one request sends and keeps, where it is not a page's GET.
struct PageRequest {
    PageForm form = PageForm::kBytes;
    // Only what libcurl adds by itself (Host, "Accept: */*"): no header lines of ours, no
    // cookies, as SimpleFetch sends it.
    bool plain = false;
    std::size_t bodyLimit = kPageBodyLimit;
    // The body of an answer with a status of 400 or above is kept (a site's not-found page).
    bool keepFailingBody = false;
};

struct TransferOutcome;
struct HttpOptions;
class HostGate;

class PageFetcher {
  public:
    // `deadline` bounds each whole request; zero: the engine's kRequestDeadline.
    explicit PageFetcher(std::chrono::milliseconds deadline = std::chrono::milliseconds(0));
    // A fetcher of a job whose requests go through `gate`, over the connections it keeps to
    // each host (shared with the job's other fetchers), instead of connections of its own.
    explicit PageFetcher(HostGate& gate);

    // One GET that sends exactly what HttpRequestBytes(url, stop) sends.
    PageResult Fetch(std::string_view url, PageForm form, StopToken stop);
    // One GET as `request` says, over the same kept connections.
    PageResult Fetch(std::string_view url, const PageRequest& request, StopToken stop);
    // The request `options` describe (a POST with its body, header lines of the caller's), as
    // HttpRequestBytes(url, options) sends it, its out fields filled the same way. A non-zero
    // `deadline` bounds this request instead of the fetcher's own.
    PageResult Fetch(std::string_view url, HttpOptions& options, PageForm form,
                     std::chrono::milliseconds deadline = std::chrono::milliseconds(0));

  private:
    HostGate* gate_ = nullptr;
    CurlEasy easy_;
    CurlMulti multi_;  // holds the connection cache between requests
    std::chrono::milliseconds deadline_;
};

// How a finished transfer reads as a page: its failure, status, "Retry-After" and body, the
// body as `form` says (`responseHeaders` tells whether it is UTF-8).
PageResult PageResultOf(TransferOutcome outcome, PageForm form, const Text& responseHeaders,
                        bool keepFailingBody = false);

// The seconds of a "Retry-After" line in a raw header block, when it gives whole seconds.
std::optional<int> RetryAfterSeconds(std::string_view headerBlock);

}  // namespace vazoz
