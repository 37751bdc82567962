// What the user is told of a page that did not arrive, wherever it was asked for: a download's
// log line, a search, the ranking list, a novel's details.
#pragma once

#include "net/page_fetcher.h"
#include "text/text.h"

namespace vazoz {

// GBK: "连接失败", "超时", "服务器错误 <status>", "页面超过 16 MB", "响应头超过 64 KB",
// "重定向超过 30 次".
Text FailureReason(PageFailure failure, long status);
Text FailureReason(const PageResult& result);

}  // namespace vazoz
