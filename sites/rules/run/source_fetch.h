// One request of a rule source over the caller's fetcher, and its answer as UTF-8 text.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "net/page_fetcher.h"
#include "net/stop.h"
#include "sites/rules/request/request_description.h"
#include "sites/rules/run/run_failure.h"
#include "sites/rules/run/source_context.h"

namespace vazoz::rules {

// Sends `request` (method, body, headers) within `deadline` and reads the answer in the
// charset the request names, else the one the answer's Content-Type names, else the page's
// own, else UTF-8. The request never uses the process's cookie store: with the context's jar it
// sends the jar (its own "Cookie" header merged over it) and the jar takes in what the answer
// sets; without one it sends only the "Cookie" its headers write, and keeps nothing.
// The answer's text and the address it came from (after its redirects), which its links are
// relative to.
struct FetchedText {
    std::string text;
    std::string url;
};
RunResult<FetchedText> FetchRequest(PageFetcher& fetcher, const RequestDescription& request,
                                    std::chrono::milliseconds deadline, StopToken stop,
                                    const SourceContext& context);

// The picture `request` asks for, within `deadline`, up to the cover size limit; empty when it
// does not arrive whole.
Bytes FetchPicture(PageFetcher& fetcher, const RequestDescription& request,
                   std::chrono::milliseconds deadline, StopToken stop,
                   const SourceContext& context);

// The value of the first Content-Type line of a raw response header block; empty when none.
std::string ContentTypeOf(std::string_view headerBlock);

}  // namespace vazoz::rules
