// How a download goes, resolved once per job: how hard it tries (retries, the wait between
// them, the chapters fetched at once, the time one request may take) and whether it logs every
// chapter.
#pragma once

#include <chrono>

#include "download/download_environment.h"

namespace vazoz {

struct DownloadTuning {
    static constexpr int kDefaultRetries = 2;
    static constexpr int kMaxRetries = 10;
    static constexpr int kDefaultRetryWaitMs = 1000;
    static constexpr int kDefaultParallel = 1;
    static constexpr int kMaxParallel = 8;
    static constexpr int kDefaultConnectionsPerHost = 4;
    static constexpr int kMaxConnectionsPerHost = 16;
    // However long a server asks us to wait, a retry comes after this at the latest.
    static constexpr std::chrono::seconds kMaxRetryAfter{30};

    int retries = kDefaultRetries;  // each page is tried up to 1 + retries times
    std::chrono::milliseconds retryWait{kDefaultRetryWaitMs};  // before retry k: k times this
    int parallel = kDefaultParallel;  // chapter pages of one novel in flight at once
    // Connections a job keeps open to one host, all its novels together.
    int connectionsPerHost = kDefaultConnectionsPerHost;
    std::chrono::milliseconds requestDeadline{0};  // zero: the request engine's own limits
    bool showChapters = false;  // 下载显示章节 = "真": a log line for every chapter and retry
};

// The settings of [下载器] (重试次数 0–10, 重试等待毫秒 0 or more, 同时下载章节数 1–8, 每站连接数
// 1–16), each replaced by the environment's override when it has one. A value that is no whole
// number gives the default; one out of its range is brought to the nearest end of it. 下载显示章节
// counts only as "真".
DownloadTuning ReadDownloadTuning(const DownloadEnvironment& env);

}  // namespace vazoz
