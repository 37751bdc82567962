#include "download/download_tuning.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "net/encoding.h"
#include "settings/ini_file.h"
#include "settings/paths.h"

namespace vazoz {
namespace {

// An upper bound for the wait, so that k times it cannot overflow.
constexpr int kMaxRetryWaitMs = 600'000;

std::optional<long long> WholeNumber(const Text& value) {
    const Text trimmed = Trim(value);
    long long number = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto [at, error] = std::from_chars(trimmed.data(), end, number);
    if (trimmed.empty() || error != std::errc() || at != end) {
        return std::nullopt;
    }
    return number;
}

int Setting(const DownloadEnvironment& env, const Text& key, std::optional<int> override,
            int fallback, int lowest, int highest) {
    if (override) {
        return std::clamp(*override, lowest, highest);
    }
    const std::optional<long long> number =
        WholeNumber(ReadSetting(env.settingsFile, DownloaderSection(), key));
    return number ? static_cast<int>(std::clamp<long long>(*number, lowest, highest)) : fallback;
}

}  // namespace

DownloadTuning ReadDownloadTuning(const DownloadEnvironment& env) {
    DownloadTuning tuning;
    tuning.retries = Setting(env, RetriesKey(), env.retriesOverride,
                             DownloadTuning::kDefaultRetries, 0, DownloadTuning::kMaxRetries);
    tuning.retryWait =
        std::chrono::milliseconds(Setting(env, RetryWaitKey(), env.retryWaitMsOverride,
                                          DownloadTuning::kDefaultRetryWaitMs, 0, kMaxRetryWaitMs));
    tuning.parallel = Setting(env, ParallelChaptersKey(), env.parallelOverride,
                              DownloadTuning::kDefaultParallel, 1, DownloadTuning::kMaxParallel);
    tuning.connectionsPerHost = Setting(env, ConnectionsPerHostKey(), env.connectionsOverride,
                                        DownloadTuning::kDefaultConnectionsPerHost, 1,
                                        DownloadTuning::kMaxConnectionsPerHost);
    tuning.requestDeadline = env.requestDeadline;
    tuning.showChapters =
        ReadSetting(env.settingsFile, DownloaderSection(), ShowChaptersKey()) == Gbk("真");
    return tuning;
}

}  // namespace vazoz
