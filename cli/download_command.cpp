// vazoz-cli download SOURCE URL TITLE [--folder DIR] [--retries N] [--retry-wait MS] [--jobs N]:
// one novel, as the download window does it.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iostream>

#include "base/memory_result_table.h"
#include "cli/command.h"
#include "cli/interrupt_watcher.h"
#include "cli/terminal_text.h"
#include "cli/usage.h"
#include "download/download_tuning.h"
#include "settings/paths.h"
#include "shelf/download_job.h"

namespace vazoz::cli {
namespace {

struct DownloadCall {
    Text source;
    Text url;
    Text title;
    Text folder;  // empty: the settings' folder
    std::optional<int> retries;
    std::optional<int> retryWaitMs;
    std::optional<int> jobs;
};

// A whole number within [lowest, highest], given once.
bool ReadNumber(std::string_view text, int lowest, int highest, std::optional<int>& into) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (into || text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value < lowest || value > highest) {
        return false;
    }
    into = value;
    return true;
}

std::optional<DownloadCall> ParseDownloadCall(std::span<const std::string> args) {
    std::vector<std::string_view> positional;
    std::optional<std::string_view> folder;
    DownloadCall call;
    const struct {
        std::string_view flag;
        int lowest;
        int highest;
        std::optional<int>& into;
    } numbers[] = {{"--retries", 0, DownloadTuning::kMaxRetries, call.retries},
                   {"--retry-wait", 0, 600'000, call.retryWaitMs},
                   {"--jobs", 1, DownloadTuning::kMaxParallel, call.jobs}};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto number = std::find_if(std::begin(numbers), std::end(numbers),
                                         [&](const auto& n) { return n.flag == args[i]; });
        if (number != std::end(numbers)) {
            if (i + 1 == args.size() ||
                !ReadNumber(args[++i], number->lowest, number->highest, number->into)) {
                return std::nullopt;
            }
        } else if (args[i] == "--folder") {
            if (i + 1 == args.size() || args[i + 1].empty() || folder) {
                return std::nullopt;
            }
            folder = args[++i];
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 3) {
        return std::nullopt;
    }
    for (auto [utf8, gbk] : {std::pair{positional[0], &call.source},
                             {positional[1], &call.url},
                             {positional[2], &call.title},
                             {folder.value_or(""), &call.folder}}) {
        std::optional<Text> converted = ArgumentToGbk(utf8);
        if (!converted) {
            return std::nullopt;
        }
        *gbk = std::move(*converted);
    }
    return call;
}

// The log on standard output as the window shows it; the chapter count on standard error,
// redrawn in place, only when that is a terminal.
class TerminalSink : public DownloadSink {
  public:
    void SetProgressMaximum(int) override {}
    void SetProgress(int) override {}
    void SetLabel(const Text&) override {}
    void AppendLog(const Text& text) override {
        ClearProgressLine();
        std::cout << ToTerminal(text) << std::flush;
    }
    int StopTimerAndElapsedSeconds() override {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::steady_clock::now() - started_)
                                    .count());
    }
    void ChapterProgress(int done, int total) override {
        if (showsProgress_) {
            std::cerr << "\r\033[K章节 / chapters: " << done << "/" << total << std::flush;
            progressShown_ = true;
        }
    }
    void ClearProgressLine() {
        if (progressShown_) {
            std::cerr << "\r\033[K" << std::flush;
            progressShown_ = false;
        }
    }

  private:
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    const bool showsProgress_ = ::isatty(STDERR_FILENO) == 1;
    bool progressShown_ = false;
};

int RunDownloadCommand(const CliCommand& self, std::span<const std::string> args) {
    const std::optional<DownloadCall> call = ParseDownloadCall(args);
    if (!call) {
        return WrongCall(self,
                         "需要来源、URL 和书名，均须能以 GBK 表示 / expected SOURCE, URL and "
                         "TITLE, each writable in GBK");
    }
    MemoryResultTable table;
    table.AppendGridRow();
    table.SetCellText(1, kTitleColumn, call->title);
    table.AppendHiddenItem();
    table.SetHiddenText(0, kUrlColumn, call->url);
    table.SetHiddenText(0, kSourceColumn, call->source);

    DownloadEnvironment env;
    env.sites = LoadSiteSettings();
    env.settingsFile = SettingsFile();
    env.folderOverride = call->folder;
    env.retriesOverride = call->retries;
    env.retryWaitMsOverride = call->retryWaitMs;
    env.parallelOverride = call->jobs;

    StopSource stop;
    InterruptWatcher watcher([&stop] { stop.request_stop(); });
    TerminalSink sink;
    const int written = DownloadJob(table, SelectionRange{1, 1}, sink, env, stop.get_token());
    sink.ClearProgressLine();
    if (watcher.Interrupted()) {
        return kExitInterrupted;
    }
    std::cout << '\n';  // the last line of the log has no line end of its own
    return written == 1 ? kExitOk : kExitFailed;
}

}  // namespace

const CliCommand kDownloadCommand{
    "download",
    "download SOURCE URL TITLE [--folder DIR] [--retries N] [--retry-wait MS] [--jobs N]",
    "把一部小说下载为 <文件夹>/<书名>.txt / download one novel into <folder>/<title>.txt",
    "  SOURCE、URL、TITLE 为 search 或 rank 输出的来源、URL 与小说名称列。\n"
    "  SOURCE, URL and TITLE are the source, URL and title columns of a search or rank line.\n"
    "  每章一条记录，GBK 编码；书名中的 \"/\" 在文件名里写作 \"_\"。\n"
    "  One record per chapter, in GBK; a \"/\" of the title becomes \"_\" in the file name.\n"
    "  来源不是 笔趣阁 或 乐文 时不请求任何页面，文件为空。\n"
    "  A SOURCE other than 笔趣阁 and 乐文 requests nothing and leaves an empty file.\n"
    "  下载日志写到标准输出，与下载窗口所示相同；标准错误为终端时显示章节进度。\n"
    "  The download log goes to standard output as the download window shows it; the\n"
    "  chapter count is shown on standard error when that is a terminal.\n"
    "  --folder DIR  存到 DIR，而不是设置中的下载路径 / saves into DIR instead of the\n"
    "                settings' download folder (储存目录, else the desktop folder)\n"
    "  --retries N   每页最多重试 N 次（0–10，默认取设置 重试次数，否则 2）/ tries each page\n"
    "                again up to N times (0-10; default: the setting 重试次数, else 2)\n"
    "  --retry-wait MS  第 k 次重试前等待 k×MS 毫秒（默认取设置 重试等待毫秒，否则 1000）/\n"
    "                waits k x MS ms before retry k (default: 重试等待毫秒, else 1000)\n"
    "  --jobs N      同时下载 N 个章节（1–8，默认取设置 同时下载章节数，否则 1）/ fetches up\n"
    "                to N chapters at once (1-8; default: 同时下载章节数, else 1)\n"
    "  章节行由设置 下载显示章节=真 打开 / chapter lines: the setting 下载显示章节=真.\n"
    "\n"
    "退出状态 / Exit status:\n"
    "  0 文件已写好 / the file was written whole, 1 下载未完成、目录页失败或无法写入文件 /\n"
    "  the novel is incomplete, its chapter list failed or the file could not be written,\n"
    "  2 用法错误 / wrong call, 130 被 Ctrl-C 中断（文件只含已写完的章节）/ interrupted\n"
    "  by Ctrl-C (the file holds the complete chapters written before)\n",
    RunDownloadCommand,
};

}  // namespace vazoz::cli
