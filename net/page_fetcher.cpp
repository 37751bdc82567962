#include "net/page_fetcher.h"

#include <charconv>

#include "net/host_gate.h"
#include "net/http.h"
#include "net/http_exchange.h"
#include "net/request_url.h"
#include "net/simple_fetch.h"

namespace vazoz {
namespace {

constexpr long kFirstFailingStatus = 400;

PageFailure FailureOf(const TransferOutcome& outcome) {
    if (outcome.stopped) {
        return PageFailure::kStopped;
    }
    if (outcome.tooLarge) {
        return outcome.headers.length() > kHeaderBlockLimit ? PageFailure::kHeaderTooLarge
                                                            : PageFailure::kTooLarge;
    }
    switch (outcome.result) {
        case CURLE_TOO_MANY_REDIRECTS:
            return PageFailure::kTooManyRedirects;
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

PageFetcher::PageFetcher(HostGate& gate) : gate_(&gate), deadline_(0) {
    // Its requests go over the gate's fetchers: it holds no handles of its own.
    easy_.reset();
    multi_.reset();
}

PageResult PageResultOf(TransferOutcome outcome, PageForm form, const Text& responseHeaders,
                        bool keepFailingBody) {
    PageResult result;
    result.failure = FailureOf(outcome);
    result.status = outcome.status;
    if (result.failure == PageFailure::kStatus && AsksToWait(outcome.status)) {
        result.retryAfterSeconds = RetryAfterSeconds(outcome.headers.text());
    }
    if (result.Arrived() || (keepFailingBody && result.failure == PageFailure::kStatus)) {
        switch (form) {
            case PageForm::kBytes:
                result.body = ToText(outcome.body);
                break;
            case PageForm::kText:
                result.body = BodyAsText(std::move(outcome.body), responseHeaders);
                break;
            case PageForm::kWhole:
                result.body = std::move(outcome.body.raw);
                break;
        }
    }
    return result;
}

PageResult PageFetcher::Fetch(std::string_view url, PageForm form, StopToken stop) {
    PageRequest request;
    request.form = form;
    return Fetch(url, request, std::move(stop));
}

PageResult PageFetcher::Fetch(std::string_view url, HttpOptions& options, PageForm form,
                              std::chrono::milliseconds deadline) {
    if (gate_ != nullptr) {
        return gate_->Pass(url, options.stop, [&](PageFetcher& kept) {
            return kept.Fetch(url, options, form, deadline);
        });
    }
    const ExchangeConnection connection{deadline.count() > 0 ? deadline : deadline_, multi_.get()};
    TransferOutcome outcome = HttpExchange(easy_.get(), connection, url, options);
    return PageResultOf(std::move(outcome), form, options.responseHeaders);
}

PageResult PageFetcher::Fetch(std::string_view url, const PageRequest& request, StopToken stop) {
    if (gate_ != nullptr) {
        return gate_->Pass(url, stop,
                           [&](PageFetcher& kept) { return kept.Fetch(url, request, stop); });
    }
    if (!request.plain) {
        HttpOptions options;
        options.stop = std::move(stop);
        options.bodyLimit = request.bodyLimit;
        TransferOutcome outcome =
            HttpExchange(easy_.get(), ExchangeConnection{deadline_, multi_.get()}, url, options);
        return PageResultOf(std::move(outcome), request.form, options.responseHeaders,
                            request.keepFailingBody);
    }
    if (!easy_) {
        ReportClientFailure();
        return PageResult();
    }
    const std::optional<std::string> requestUrl = SafeRequestUrl(url);
    if (!requestUrl) {
        return PageResult();
    }
    // As a new handle: no options of an earlier request, and out of the cookie share.
    curl_easy_setopt(easy_.get(), CURLOPT_COOKIEFILE, nullptr);
    curl_easy_reset(easy_.get());
    curl_easy_setopt(easy_.get(), CURLOPT_SHARE, nullptr);
    TransferRequest transfer{*requestUrl, std::move(stop)};
    transfer.deadline = deadline_;
    transfer.keptMulti = multi_.get();
    transfer.bodyLimit = request.bodyLimit;
    return PageResultOf(PerformTransfer(easy_.get(), transfer), request.form, Text(),
                        request.keepFailingBody);
}

}  // namespace vazoz
