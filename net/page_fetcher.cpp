#include "net/page_fetcher.h"

#include <charconv>

#include "net/http.h"
#include "net/http_exchange.h"

namespace vazoz {
namespace {

constexpr long kFirstFailingStatus = 400;

PageFailure FailureOf(const TransferOutcome& outcome) {
    if (outcome.stopped) {
        return PageFailure::kStopped;
    }
    if (outcome.tooLarge) {
        return PageFailure::kTooLarge;
    }
    switch (outcome.result) {
        case CURLE_OK:
            return outcome.status >= kFirstFailingStatus ? PageFailure::kStatus
                                                         : PageFailure::kNone;
        case CURLE_OPERATION_TIMEDOUT:
            return PageFailure::kTimeout;
        default:
            // Refused, reset, fewer bytes than announced, a broken chunk: whatever arrived is
            // not the page.
            return PageFailure::kConnection;
    }
}

// The statuses whose "Retry-After" says when the server will answer again.
bool AsksToWait(long status) {
    return status == 429 || status == 503;
}

}  // namespace

std::optional<int> RetryAfterSeconds(std::string_view block) {
    constexpr std::string_view kName = "retry-after:";
    while (!block.empty()) {
        const std::size_t end = block.find("\r\n");
        std::string_view line = block.substr(0, end);
        block = end == std::string_view::npos ? std::string_view() : block.substr(end + 2);
        if (line.size() < kName.size() || ToLower(line.substr(0, kName.size())) != kName) {
            continue;
        }
        line.remove_prefix(kName.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
            line.remove_suffix(1);
        }
        int seconds = 0;
        const auto [at, error] = std::from_chars(line.data(), line.data() + line.size(), seconds);
        if (error == std::errc() && at == line.data() + line.size() && seconds >= 0) {
            return seconds;
        }
        return std::nullopt;  // an HTTP date, or no number at all
    }
    return std::nullopt;
}

PageFetcher::PageFetcher(std::chrono::milliseconds deadline) : deadline_(deadline) {}

PageResult PageResultOf(TransferOutcome outcome, PageForm form, const Text& responseHeaders) {
    PageResult result;
    result.failure = FailureOf(outcome);
    result.status = outcome.status;
    if (result.failure == PageFailure::kStatus && AsksToWait(outcome.status)) {
        result.retryAfterSeconds = RetryAfterSeconds(outcome.headers.text());
    }
    if (result.Arrived()) {
        result.body = form == PageForm::kText ? BodyAsText(std::move(outcome.body), responseHeaders)
                                              : ToText(outcome.body);
    }
    return result;
}

PageResult PageFetcher::Fetch(std::string_view url, PageForm form, StopToken stop) {
    HttpOptions options;
    options.stop = std::move(stop);
    return Fetch(url, options, form);
}

PageResult PageFetcher::Fetch(std::string_view url, HttpOptions& options, PageForm form,
                              std::chrono::milliseconds deadline) {
    const ExchangeConnection connection{deadline.count() > 0 ? deadline : deadline_, multi_.get()};
    TransferOutcome outcome = HttpExchange(easy_.get(), connection, url, options);
    return PageResultOf(std::move(outcome), form, options.responseHeaders);
}

PageResult FetchSinglePage(std::string_view url, PageForm form, StopToken stop) {
    return PageFetcher().Fetch(url, form, std::move(stop));
}

}  // namespace vazoz
