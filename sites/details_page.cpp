#include "sites/details_page.h"

#include "net/http.h"
#include "text/text_between.h"

namespace vazoz {

Text NovelHost(std::string_view url) {
    return TextBetween(url, "http://", "/");
}

Bytes FetchCover(std::string_view url, const StopToken& stop) {
    HttpOptions options;
    options.stop = stop;
    options.bodyLimit = kCoverBodyLimit;
    return HttpRequestBytes(url, options);
}

}  // namespace vazoz
