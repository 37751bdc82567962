// A plain GET that carries only what libcurl adds by itself (Host, "Accept: */*").
#include "net/simple_fetch.h"

#include <mutex>

#include "net/curl_handle.h"
#include "net/request_url.h"
#include "net/transfer.h"

namespace vazoz {
namespace {

std::mutex reporterMutex;
ClientFailureReporter reporter;

void ReportClientFailure() {
    ClientFailureReporter report;
    {
        std::lock_guard lock(reporterMutex);
        report = reporter;
    }
    if (report) {
        report();
    }
}

}  // namespace

void SetClientFailureReporter(ClientFailureReporter newReporter) {
    std::lock_guard lock(reporterMutex);
    reporter = std::move(newReporter);
}

Text SimpleFetch(std::string_view url, StopToken stop) {
    CurlEasy easy;
    if (!easy) {
        ReportClientFailure();
        return Text();
    }
    const std::optional<std::string> requestUrl = SafeRequestUrl(url);
    if (!requestUrl) {
        return Text();
    }
    TransferOutcome outcome = PerformTransfer(
        easy.get(), TransferRequest{*requestUrl, std::nullopt, true, std::move(stop)});
    return outcome.succeeded ? ToText(outcome.body) : Text();
}

}  // namespace vazoz
