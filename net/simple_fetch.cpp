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

TransferOutcome PlainGet(std::string_view url, StopToken stop) {
    CurlEasy easy;
    if (!easy) {
        ReportClientFailure();
        return TransferOutcome();
    }
    const std::optional<std::string> requestUrl = SafeRequestUrl(url);
    if (!requestUrl) {
        return TransferOutcome();
    }
    return PerformTransfer(easy.get(), TransferRequest{*requestUrl, std::move(stop)});
}

}  // namespace

void SetClientFailureReporter(ClientFailureReporter newReporter) {
    std::lock_guard lock(reporterMutex);
    reporter = std::move(newReporter);
}

Text SimpleFetch(std::string_view url, StopToken stop) {
    const TransferOutcome outcome = PlainGet(url, std::move(stop));
    return outcome.succeeded ? ToText(outcome.body) : Text();
}

PageResult SimpleFetchPage(std::string_view url, StopToken stop) {
    return PageResultOf(PlainGet(url, std::move(stop)), PageForm::kBytes, Text());
}

}  // namespace vazoz
