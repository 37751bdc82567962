#include "sites/site_failure.h"

#include "net/encoding.h"
#include "net/http.h"
#include "net/page_failure_reason.h"

namespace vazoz {

std::optional<SiteFailure> SiteFailureOf(std::string_view url, const PageResult& page) {
    if (page.Arrived() || page.failure == PageFailure::kStopped) {
        return std::nullopt;
    }
    return SiteFailure{UrlHost(url, true), page.failure, page.status};
}

Text SiteFailureMessage(const SiteFailure& failure) {
    return Gbk("网络错误：") + failure.site + Gbk("（") +
           FailureReason(failure.failure, failure.status) + Gbk("）");
}

}  // namespace vazoz
