// How the program's own sites fetch their pages and covers: typed results over the kept
// connections of the caller's fetcher, each request with the header lines its site gets.
#pragma once

#include <string_view>

#include "net/page_fetcher.h"
#include "net/stop.h"
#include "text/text.h"

namespace vazoz {

// A cover picture's bytes, up to the cover size limit, whatever the answer's status; empty when
// no whole answer arrived.
Bytes FetchCover(PageFetcher& fetcher, std::string_view url, const StopToken& stop);
// A site's page fetched as its search service or book pages want it: only what libcurl adds by
// itself, the body up to its first zero byte.
PageResult FetchPlainPage(PageFetcher& fetcher, std::string_view url, const StopToken& stop);
// The same request, the body kept whatever the answer's status (a site's not-found page).
Text FetchPlainAnswer(PageFetcher& fetcher, std::string_view url, const StopToken& stop);

}  // namespace vazoz
