#include "net/page_failure_reason.h"

#include "net/encoding.h"

namespace vazoz {

Text FailureReason(PageFailure failure, long status) {
    switch (failure) {
        case PageFailure::kTimeout:
            return Gbk("超时");
        case PageFailure::kStatus:
            return Gbk("服务器错误 ") + IntToText(status);
        default:
            return Gbk("连接失败");
    }
}

Text FailureReason(const PageResult& result) {
    return FailureReason(result.failure, result.status);
}

}  // namespace vazoz
