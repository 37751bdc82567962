// vazoz-cli get TITLE [--source S] [download options]: the one search over every source in use,
// then the download of the first row titled TITLE, in the sources' order (of that source with
// --source), which puts the novel on the shelf.
#include <array>
#include <iostream>
#include <optional>

#include "base/memory_result_table.h"
#include "catalogue/result_rows.h"
#include "cli/command.h"
#include "cli/download_flags.h"
#include "cli/interrupt_watcher.h"
#include "cli/terminal_download.h"
#include "cli/terminal_search.h"
#include "cli/usage.h"

namespace vazoz::cli {
namespace {

constexpr std::array kGetFlags = {kSourceFlag,    kFolderFlag, kFormatFlag,     kRetriesFlag,
                                  kRetryWaitFlag, kJobsFlag,   kConnectionsFlag};
constexpr std::array kGetSwitches = {kAllSourcesFlag};
constexpr std::string_view kGetOptions[] = {kSearchSourceUsage, kFolderUsage, kFormatUsage,
                                            kRetriesUsage,      kJobsUsage,   kConnectionsUsage};

// Keeps the first row titled `title` of the source earliest in the scope's order, and prints
// each failure.
class FirstTitledRow : public TerminalSearchSink {
  public:
    explicit FirstTitledRow(const Text& title) : title_(title) {}

    void Rows(std::size_t place, std::span<const ResultRow> rows) override {
        if (place >= place_) {
            return;
        }
        for (const ResultRow& row : rows) {
            if (row.title == title_) {
                row_ = row;
                place_ = place;
                return;
            }
        }
    }

    const std::optional<ResultRow>& Row() const { return row_; }

  private:
    const Text& title_;
    std::optional<ResultRow> row_;
    std::size_t place_ = SIZE_MAX;
};

int RunGetCommand(const CliCommand& self, std::span<const std::string> args) {
    const ArgumentSplit split = SplitArguments(args, kGetFlags, kGetSwitches);
    if (!split.call) {
        return WrongCall(self, split.problem);
    }
    const SearchCallReading search = ReadSearchCall(*split.call);
    if (!search.call) {
        return WrongCall(self, search.problem);
    }
    const auto& [scope, word] = *search.call;
    const DownloadFlagsReading flags = ReadDownloadFlags(*split.call);
    if (!flags.flags) {
        return WrongCall(self, flags.problem);
    }

    const DownloadEnvironment env = TerminalEnvironment(*flags.flags);
    StopSource stop;
    InterruptWatcher watcher([&stop] { stop.request_stop(); });
    FirstTitledRow sink(word);
    const SearchResult result = SearchInTerminal(scope, word, sink, stop.get_token());
    if (watcher.Interrupted()) {
        return kExitInterrupted;
    }
    // Which row comes first is known only when every page arrived.
    if (AnySiteFailed(result)) {
        return kExitFailed;
    }
    if (!sink.Row()) {
        std::cerr << "未找到此小说\n";
        return kExitFailed;
    }
    MemoryResultTable table;
    AppendResultRow(table, *sink.Row());
    return DownloadRowInTerminal(table, 1, env, stop, watcher);
}

}  // namespace

const CliCommand kGetCommand{
    "get",
    "get TITLE [--source NAME] [--all-sources] [--folder DIR] [--format F] [--jobs N] [--retries "
    "N] "
    "[--retry-wait MS] [--connections N]",
    "搜索书名并下载第一个结果，放上书架 / search for a title, download the first result and "
    "put it on the shelf",
    "  与 search 相同地搜索每个来源，按来源的顺序（两个站点在前，书源按 source list 的顺序）\n"
    "  取第一个书名相同的结果，再与 download 相同地下载它；小说随之放上书架，\n"
    "  以后用 update 追加新章节。\n"
    "  Searches every source as search does, takes the first row titled TITLE in the sources'\n"
    "  order (the two sites first, then the rule sources as source list orders them) and\n"
    "  downloads it as download does; the novel goes on the shelf, and update appends its\n"
    "  new chapters later.\n"
    "\n"
    "  搜索时有页面无法获取则不下载，标准错误为 \"网络错误：<网站>（<原因>）\"。\n"
    "  When a page of the search cannot be fetched nothing is downloaded, and standard error\n"
    "  says \"网络错误：<site>（<reason>）\".\n"
    "\n"
    "退出状态 / Exit status:\n"
    "  0 文件已写好 / the file was written whole, 1 未找到此小说或网络错误（标准错误）/ not\n"
    "  found or a network error (on standard error), or the download is incomplete or could\n"
    "  not be written, 2 用法错误 / wrong call, 130 被 Ctrl-C 中断 / interrupted by Ctrl-C\n",
    RunGetCommand,
    kGetOptions,
};

}  // namespace vazoz::cli
