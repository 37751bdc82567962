#include "sites/site_fetch.h"

namespace vazoz {

Bytes FetchCover(PageFetcher& fetcher, std::string_view url, const StopToken& stop) {
    PageRequest request;
    request.form = PageForm::kWhole;
    request.bodyLimit = kCoverBodyLimit;
    request.keepFailingBody = true;
    return Bytes{fetcher.Fetch(url, request, stop).body};
}

PageResult FetchPlainPage(PageFetcher& fetcher, std::string_view url, const StopToken& stop) {
    PageRequest request;
    request.plain = true;
    return fetcher.Fetch(url, request, stop);
}

Text FetchPlainAnswer(PageFetcher& fetcher, std::string_view url, const StopToken& stop) {
    PageRequest request;
    request.plain = true;
    request.keepFailingBody = true;
    return fetcher.Fetch(url, request, stop).body;
}

}  // namespace vazoz
