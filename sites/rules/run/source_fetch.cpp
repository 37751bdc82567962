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
// With a jar the "Cookie" headers are left out of the lines and given back in `cookies`, to go
// out merged with the jar.
Text HeaderLines(const std::vector<HttpHeader>& headers, std::string* cookies) {
    Text lines;
    for (const HttpHeader& header : headers) {
        if (cookies != nullptr && Lower(header.name) == "cookie") {
            *cookies += cookies->empty() ? "" : "; ";
            *cookies += header.value;
            continue;
        }
        if (!lines.empty()) {
            lines += "\r\n";
        }
        lines += header.name + ": " + header.value;
    }
    return lines;
}

// The request as the engine sends it: method, body, header lines and the jar's cookies.
HttpOptions OptionsOf(const RequestDescription& request, StopToken stop,
                      const SourceContext& context) {
    HttpOptions options;
    options.stop = std::move(stop);
    std::string ownCookies;
    options.headers = HeaderLines(request.headers, context.cookies ? &ownCookies : nullptr);
    // Jar mode either way: the process's store is the built-in sites', never a source's.
    options.cookies = context.cookies ? context.cookies->ForRequest(ownCookies) : Text();
    if (request.method == HttpMethod::kPost) {
        options.method = vazoz::HttpMethod::kPost;
        options.postBytes = Bytes{request.body};
    }
    return options;
}

// The request of `options`, the cookies it got kept in the context's jar.
PageResult Send(PageFetcher& fetcher, const RequestDescription& request, HttpOptions& options,
                PageForm form, std::chrono::milliseconds deadline, const SourceContext& context) {
    PageResult result = fetcher.Fetch(request.url, options, form, deadline);
    if (context.cookies) {
        context.cookies->Absorb(options.receivedCookies);
    }
    return result;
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

RunResult<FetchedText> FetchRequest(PageFetcher& fetcher, const RequestDescription& request,
                                    std::chrono::milliseconds deadline, StopToken stop,
                                    const SourceContext& context) {
    HttpOptions options = OptionsOf(request, std::move(stop), context);
    PageResult result = Send(fetcher, request, options, PageForm::kBytes, deadline, context);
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
    return FetchedText{PageToUtf8(result.body, charset),
                       options.finalUrl.empty() ? request.url : std::string(options.finalUrl)};
}

Bytes FetchPicture(PageFetcher& fetcher, const RequestDescription& request,
                   std::chrono::milliseconds deadline, StopToken stop,
                   const SourceContext& context) {
    HttpOptions options = OptionsOf(request, std::move(stop), context);
    options.bodyLimit = kCoverBodyLimit;
    return Bytes{Send(fetcher, request, options, PageForm::kWhole, deadline, context).body};
}

}  // namespace vazoz::rules
