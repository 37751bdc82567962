#include "sites/rules/run/source_fetch.h"

#include "net/http.h"
#include "net/request_limits.h"
#include "sites/rules/model/source_text.h"
#include "sites/rules/request/page_charset.h"
#include "sites/rules/request/url_encoding.h"

namespace vazoz::rules {
namespace {

// The header lines as the request engine takes them: "Name: value", separated by CRLF. The
// values were checked for line breaks when the request was described.
Text HeaderLines(const std::vector<HttpHeader>& headers) {
    Text lines;
    for (const HttpHeader& header : headers) {
        if (!lines.empty()) {
            lines += "\r\n";
        }
        lines += header.name + ": " + header.value;
    }
    return lines;
}

// The request as the engine sends it: method, body and header lines.
HttpOptions OptionsOf(const RequestDescription& request, StopToken stop) {
    HttpOptions options;
    options.stop = std::move(stop);
    options.headers = HeaderLines(request.headers);
    if (request.method == HttpMethod::kPost) {
        options.method = vazoz::HttpMethod::kPost;
        options.postBytes = Bytes{request.body};
    }
    return options;
}

}  // namespace

std::string ContentTypeOf(std::string_view block) {
    constexpr std::string_view kName = "content-type:";
    while (!block.empty()) {
        const size_t end = block.find("\r\n");
        const std::string_view line = block.substr(0, end);
        block = end == std::string_view::npos ? std::string_view() : block.substr(end + 2);
        if (line.size() >= kName.size() && Lower(line.substr(0, kName.size())) == kName) {
            return std::string(Trimmed(line.substr(kName.size())));
        }
    }
    return {};
}

RunResult<std::string> FetchRequest(PageFetcher& fetcher, const RequestDescription& request,
                                    std::chrono::milliseconds deadline, StopToken stop) {
    HttpOptions options = OptionsOf(request, std::move(stop));
    PageResult result = fetcher.Fetch(request.url, options, PageForm::kBytes, deadline);
    if (!result.Arrived()) {
        RunFailure failure;
        failure.kind =
            result.failure == PageFailure::kStopped ? RunFailure::kStopped : RunFailure::kPage;
        failure.url = request.url;
        failure.page = result.failure;
        failure.status = result.status;
        return Unexpected(std::move(failure));
    }
    const std::string charset =
        ChoosePageCharset(request.charset ? IconvName(*request.charset) : "",
                          ContentTypeOf(options.responseHeaders), result.body);
    return PageToUtf8(result.body, charset);
}

Bytes FetchPicture(PageFetcher& fetcher, const RequestDescription& request,
                   std::chrono::milliseconds deadline, StopToken stop) {
    HttpOptions options = OptionsOf(request, std::move(stop));
    options.bodyLimit = kCoverBodyLimit;
    return Bytes{fetcher.Fetch(request.url, options, PageForm::kWhole, deadline).body};
}

}  // namespace vazoz::rules
