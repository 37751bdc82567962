// vazoz-cli get TITLE [--source 笔趣阁|乐文] [download options]: the search of the main window,
// then the download of its first row (of that source), which puts the novel on the shelf.
#include <array>
#include <iostream>

#include "base/memory_result_table.h"
#include "catalogue/search.h"
#include "cli/command.h"
#include "cli/download_flags.h"
#include "cli/interrupt_watcher.h"
#include "cli/network_errors.h"
#include "cli/search_title.h"
#include "cli/terminal_download.h"
#include "cli/terminal_text.h"
#include "cli/usage.h"
#include "net/encoding.h"
#include "sites/registry.h"

namespace vazoz::cli {
namespace {

constexpr ValueFlag kSourceFlag{"--source", "S", "来源"};
constexpr std::array kGetFlags = {kSourceFlag,    kFolderFlag, kFormatFlag,     kRetriesFlag,
                                  kRetryWaitFlag, kJobsFlag,   kConnectionsFlag};
constexpr std::string_view kGetOptions[] = {kFolderUsage, kFormatUsage, kRetriesUsage, kJobsUsage,
                                            kConnectionsUsage};

// The grid row of the first result of `source` (any source when null); 0 when there is none.
int FirstRowOf(const ResultTable& table, const BookSource* source) {
    for (int row = 1; row < table.GridRowCount(); ++row) {
        if (source == nullptr || SourceFor(ReadRow(table, row).source) == source) {
            return row;
        }
    }
    return 0;
}

int RunGetCommand(const CliCommand& self, std::span<const std::string> args) {
    const ArgumentSplit split = SplitArguments(args, kGetFlags);
    if (!split.call) {
        return WrongCall(self, split.problem);
    }
    const CallArguments& call = *split.call;
    if (call.positional.size() != 1) {
        return WrongCall(self, "需要一个书名 / expected one TITLE");
    }
    const SearchTitle title = ReadSearchTitle(call.positional[0]);
    if (!title.word) {
        return WrongCall(self, title.problem);
    }
    const BookSource* source = nullptr;  // any
    if (const std::optional<std::string_view> given = call.Value(kSourceFlag)) {
        source = SourceFor(ArgumentToGbk(*given).value_or(Text()));
        if (source == nullptr) {
            return WrongCall(self, "来源须为 笔趣阁 或 乐文 / --source is 笔趣阁 or 乐文");
        }
    }
    const DownloadFlagsReading flags = ReadDownloadFlags(call);
    if (!flags.flags) {
        return WrongCall(self, flags.problem);
    }

    const DownloadEnvironment env = TerminalEnvironment(*flags.flags);
    StopSource stop;
    InterruptWatcher watcher([&stop] { stop.request_stop(); });
    MemoryResultTable table;
    const SearchResult result = RunSearch(*title.word, table, env.sites, {}, stop.get_token());
    if (watcher.Interrupted()) {
        return kExitInterrupted;
    }
    // Which row comes first is known only when every page arrived.
    if (!result.failures.empty()) {
        PrintNetworkErrors(result.failures);
        return kExitFailed;
    }
    const int row = result.outcome == SearchOutcome::kFound ? FirstRowOf(table, source) : 0;
    if (row == 0) {
        std::cerr << "未找到此小说\n";
        return kExitFailed;
    }
    return DownloadRowInTerminal(table, row, env, stop, watcher);
}

}  // namespace

const CliCommand kGetCommand{
    "get",
    "get TITLE [--source 笔趣阁|乐文] [--folder DIR] [--format F] [--jobs N] [--retries N] "
    "[--retry-wait MS] [--connections N]",
    "搜索书名并下载第一个结果，放上书架 / search for a title, download the first result and "
    "put it on the shelf",
    "  与 search 相同地搜索两个站点，取第一行（给出 --source 时取该来源的第一行），\n"
    "  再与 download 相同地下载它；小说随之放上书架，以后用 update 追加新章节。\n"
    "  Searches both sites as search does, takes the first row (with --source, the first\n"
    "  row of that source) and downloads it as download does; the novel goes on the shelf,\n"
    "  and update appends its new chapters later.\n"
    "  --source S    只取来源 S（笔趣阁 或 乐文）的结果 / takes only a row of source S\n"
    "                (笔趣阁 or 乐文)\n"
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
