// A plain GET that carries only what libcurl adds by itself (Host, "Accept: */*").
#include "net/simple_fetch.h"

#include <mutex>

#include "net/page_fetcher.h"

namespace vazoz {
namespace {

std::mutex reporterMutex;
ClientFailureReporter reporter;

}  // namespace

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

void SetClientFailureReporter(ClientFailureReporter newReporter) {
    std::lock_guard lock(reporterMutex);
    reporter = std::move(newReporter);
}

Text SimpleFetch(std::string_view url, StopToken stop) {
    PageRequest request;
    request.plain = true;
    request.keepFailingBody = true;
    return PageFetcher().Fetch(url, request, std::move(stop)).body;
}

}  // namespace vazoz
