#include "net/page_failure_reason.h"

#include "net/encoding.h"
#include "net/request_limits.h"

namespace vazoz {

Text FailureReason(PageFailure failure, long status) {
    switch (failure) {
        case PageFailure::kTimeout:
            return Gbk("超时");
        case PageFailure::kStatus:
            return Gbk("服务器错误 ") + IntToText(status);
        case PageFailure::kTooLarge:
            return Gbk("页面超过 ") + IntToText(static_cast<long>(kPageBodyLimit >> 20)) + " MB";
        case PageFailure::kHeaderTooLarge:
            return Gbk("响应头超过 ") + IntToText(static_cast<long>(kHeaderBlockLimit >> 10)) +
                   " KB";
        case PageFailure::kTooManyRedirects:
            return Gbk("重定向超过 ") + IntToText(kMaxRedirects) + Gbk(" 次");
        default:
            return Gbk("连接失败");
    }
}

Text FailureReason(const PageResult& result) {
    return FailureReason(result.failure, result.status);
}

}  // namespace vazoz
