#include "sites/page_fault.h"

#include <utility>

#include "net/encoding.h"
#include "net/page_failure_reason.h"

namespace vazoz {

PageFault PageFaultOf(const PageResult& page) {
    PageFault fault;
    fault.failure = page.failure;
    fault.status = page.status;
    fault.retryAfterSeconds = page.retryAfterSeconds;
    return fault;
}

PageFault MissingMarkers() {
    return PageFault{};
}

PageFault ContentFault(Text reason) {
    PageFault fault;
    fault.kind = PageFault::Kind::kContent;
    fault.reason = std::move(reason);
    return fault;
}

Text ReasonOf(const PageFault& fault) {
    if (fault.Final()) {
        return fault.reason;
    }
    if (fault.failure == PageFailure::kNone) {
        return Gbk("页面无正文");
    }
    return FailureReason(fault.failure, fault.status);
}

}  // namespace vazoz
