// The options every downloading command shares (download, get, update): where the file goes,
// in which format, and how hard each page is tried. Each takes the place of its setting for
// this run only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/call_arguments.h"
#include "download/download_environment.h"
#include "settings/book_format.h"

namespace vazoz::cli {

inline constexpr ValueFlag kFolderFlag{"--folder", "DIR", "文件夹"};
inline constexpr ValueFlag kFormatFlag{"--format", "F", "格式"};
inline constexpr ValueFlag kRetriesFlag{"--retries", "N", "次数"};
inline constexpr ValueFlag kRetryWaitFlag{"--retry-wait", "MS", "毫秒数"};
inline constexpr ValueFlag kJobsFlag{"--jobs", "N", "章节数"};
inline constexpr ValueFlag kConnectionsFlag{"--connections", "N", "连接数"};

// The usage text of each option, for CliCommand::options.
inline constexpr std::string_view kFolderUsage =
    "  --folder DIR  存到 DIR，而不是设置中的下载路径 / saves into DIR instead of the\n"
    "                settings' download folder (储存目录, else the desktop folder)\n";
inline constexpr std::string_view kFormatUsage =
    "  --format F    输出格式：gbk（GBK 文本 .txt）、utf8（UTF-8 文本 .txt）、epub（EPUB 3\n"
    "                电子书 .epub）；默认取设置 输出格式，否则 gbk / the output format: gbk\n"
    "                (GBK text), utf8 (UTF-8 text) or epub (EPUB 3 book); default: the\n"
    "                setting 输出格式 (TXT, UTF8, EPUB), else gbk\n";
inline constexpr std::string_view kRetriesUsage =
    "  --retries N   每页最多重试 N 次（0–10，默认取设置 重试次数，否则 2）/ tries each page\n"
    "                again up to N times (0-10; default: the setting 重试次数, else 2)\n"
    "  --retry-wait MS  第 k 次重试前等待 k×MS 毫秒（默认取设置 重试等待毫秒，否则 1000）/\n"
    "                waits k x MS ms before retry k (default: 重试等待毫秒, else 1000)\n";
inline constexpr std::string_view kJobsUsage =
    "  --jobs N      同时下载 N 个章节（1–8，默认取设置 同时下载章节数，否则 1）/ fetches up\n"
    "                to N chapters at once (1-8; default: 同时下载章节数, else 1)\n";

inline constexpr std::string_view kConnectionsUsage =
    "  --connections N  每个站点最多 N 个连接，整个任务共用（1–16，默认取设置 每站连接数，\n"
    "                否则 4）/ at most N connections to one site, shared by the whole job\n"
    "                (1-16; default: 每站连接数, else 4)\n";

struct DownloadFlags {
    Text folder;  // GBK, absolute; empty: the settings' folder
    std::optional<BookFormat> format;
    std::optional<int> retries;
    std::optional<int> retryWaitMs;
    std::optional<int> jobs;
    std::optional<int> connections;
};

struct DownloadFlagsReading {
    std::optional<DownloadFlags> flags;
    std::string problem;  // why the call is wrong, when there are no flags
};

// Reads the flags of this group that `call` holds. A folder relative to the working folder is
// made absolute, so that the shelf remembers where the file really is.
DownloadFlagsReading ReadDownloadFlags(const CallArguments& call);

// The sites and the settings file of this user, with the flags as overrides.
DownloadEnvironment TerminalEnvironment(const DownloadFlags& flags);

// What every environment TerminalEnvironment makes afterwards calls once a chapter's record is
// written (DownloadEnvironment::afterChapterWritten). vazoz-cli sets none; the crash tests run
// the same program with one that pauses there.
void SetChapterWrittenHook(std::function<void(int position)> hook);

}  // namespace vazoz::cli
