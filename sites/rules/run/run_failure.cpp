#include "sites/rules/run/run_failure.h"

#include "net/encoding.h"
#include "net/page_failure_reason.h"

namespace vazoz::rules {

std::string RunFailureText(const RunFailure& failure) {
    const std::string at = failure.url.empty() ? std::string() : "：" + failure.url;
    switch (failure.kind) {
        case RunFailure::kPage:
            return "页面没有取到" + at + "（" +
                   GbkToUtf8(FailureReason(failure.page, failure.status)) + "）";
        case RunFailure::kRequest:
            return "无法发出请求" + at + "（" + RequestFaultText(failure.request) + "）";
        case RunFailure::kRule:
            return "规则出错：" + failure.field + "（" + failure.rule.reason + "）" + at;
        case RunFailure::kNothing:
            return "规则没有取到内容：" + failure.field + at;
        case RunFailure::kPageLimit:
            return "页数超过上限" + at;
        case RunFailure::kTimeout:
            return "超时" + at;
        case RunFailure::kStopped:
            return "已停止";
    }
    return {};
}

}  // namespace vazoz::rules
