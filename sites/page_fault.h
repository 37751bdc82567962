// Why a novel's chapter list or one of its chapters did not come, and whether asking again can
// help: a page fault (the network, the server's status, a page cut short) is asked again; a
// content fault (a rule that gives nothing, an address no request can go to, a limit reached)
// would come out the same and is final.
#pragma once

#include <optional>

#include "net/page_fetcher.h"
#include "text/text.h"

namespace vazoz {

struct PageFault {
    enum class Kind {
        kPage,     // worth asking again
        kContent,  // final: `reason` says why
    };
    Kind kind = Kind::kPage;
    // kPage: why the page did not arrive; kNone when it arrived without the markers it is cut
    // with (a site sends a page cut short now and then).
    PageFailure failure = PageFailure::kNone;
    long status = 0;                       // of the answer, for PageFailure::kStatus
    std::optional<int> retryAfterSeconds;  // a 429's or 503's "Retry-After" in seconds
    Text reason;                           // GBK, kContent: as the log line says it

    bool Final() const { return kind == Kind::kContent; }
    bool operator==(const PageFault&) const = default;
};

// The page fault of `page`, which did not arrive.
PageFault PageFaultOf(const PageResult& page);
// A page that arrived without its markers.
PageFault MissingMarkers();
// A final fault; `reason` is GBK.
PageFault ContentFault(Text reason);

// What the log says of the fault (GBK): a content fault's reason, "页面无正文" for a page
// without its markers, or FailureReason's "连接失败", "超时", ...
Text ReasonOf(const PageFault& fault);

}  // namespace vazoz
