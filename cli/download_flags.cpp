#include "cli/download_flags.h"

#include <charconv>
#include <filesystem>
#include <system_error>
#include <utility>

#include "cli/terminal_text.h"
#include "download/download_tuning.h"
#include "settings/paths.h"

namespace vazoz::cli {
namespace {

// A whole number within [lowest, highest].
std::optional<int> NumberWithin(std::string_view text, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

std::optional<Text> AbsoluteFolder(std::string_view utf8) {
    if (utf8.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::string(utf8), error);
    if (error) {
        return std::nullopt;
    }
    return ArgumentText(absolute.lexically_normal().string());
}

// The hook every terminal environment carries; see SetChapterWrittenHook.
std::function<void(int)>& ChapterWrittenHook() {
    static std::function<void(int)> hook;
    return hook;
}

}  // namespace

DownloadFlagsReading ReadDownloadFlags(const CallArguments& call) {
    DownloadFlags flags;
    const struct {
        const ValueFlag& flag;
        int lowest;
        int highest;
        std::optional<int>& into;
        std::string_view problem;
    } numbers[] = {
        {kRetriesFlag, 0, DownloadTuning::kMaxRetries, flags.retries,
         "--retries 须为 0–10 的整数 / --retries takes a whole number from 0 to 10"},
        {kRetryWaitFlag, 0, 600'000, flags.retryWaitMs,
         "--retry-wait 须为 0–600000 的整数 / --retry-wait takes a whole number from 0 to 600000"},
        {kJobsFlag, 1, DownloadTuning::kMaxParallel, flags.jobs,
         "--jobs 须为 1–8 的整数 / --jobs takes a whole number from 1 to 8"},
        {kConnectionsFlag, 1, DownloadTuning::kMaxConnectionsPerHost, flags.connections,
         "--connections 须为 1–16 的整数 / --connections takes a whole number from 1 to 16"},
    };
    for (const auto& number : numbers) {
        const std::optional<std::string_view> given = call.Value(number.flag);
        if (!given) {
            continue;
        }
        number.into = NumberWithin(*given, number.lowest, number.highest);
        if (!number.into) {
            return {std::nullopt, std::string(number.problem)};
        }
    }
    if (const std::optional<std::string_view> given = call.Value(kFormatFlag)) {
        flags.format = BookFormatFromName(*given);
        if (!flags.format) {
            return {std::nullopt,
                    "未知的格式 / unknown format: " + std::string(*given) + " (gbk, utf8, epub)"};
        }
    }
    if (const std::optional<std::string_view> given = call.Value(kFolderFlag)) {
        std::optional<Text> folder = AbsoluteFolder(*given);
        if (!folder) {
            return {std::nullopt,
                    "文件夹为空或无法以 GBK 表示 / DIR is empty or not writable in GBK"};
        }
        flags.folder = std::move(*folder);
    }
    return {std::move(flags), {}};
}

DownloadEnvironment TerminalEnvironment(const DownloadFlags& flags) {
    DownloadEnvironment env;
    env.sites = LoadSiteSettings();
    env.settingsFile = SettingsFile();
    env.folderOverride = flags.folder;
    env.formatOverride = flags.format;
    env.retriesOverride = flags.retries;
    env.retryWaitMsOverride = flags.retryWaitMs;
    env.parallelOverride = flags.jobs;
    env.connectionsOverride = flags.connections;
    env.afterChapterWritten = ChapterWrittenHook();
    return env;
}

void SetChapterWrittenHook(std::function<void(int position)> hook) {
    ChapterWrittenHook() = std::move(hook);
}

}  // namespace vazoz::cli
