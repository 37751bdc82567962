// vazoz-cli search TITLE: the main window's search, printed as rows.
#include <iostream>

#include "base/memory_result_table.h"
#include "catalogue/search.h"
#include "cli/call_arguments.h"
#include "cli/command.h"
#include "cli/interrupt_watcher.h"
#include "cli/network_errors.h"
#include "cli/search_title.h"
#include "cli/terminal_text.h"
#include "cli/usage.h"

namespace vazoz::cli {
namespace {

int RunSearchCommand(const CliCommand& self, std::span<const std::string> args) {
    const ArgumentSplit split = SplitArguments(args, {});
    if (!split.call) {
        return WrongCall(self, split.problem);
    }
    if (split.call->positional.size() != 1) {
        return WrongCall(self, "需要一个书名 / expected one TITLE");
    }
    const SearchTitle title = ReadSearchTitle(split.call->positional[0]);
    if (!title.word) {
        return WrongCall(self, title.problem);
    }
    const Text& word = *title.word;
    StopSource stop;
    InterruptWatcher watcher([&stop] { stop.request_stop(); });
    MemoryResultTable table;
    const SearchResult result = RunSearch(word, table, LoadSiteSettings(), {}, stop.get_token());
    if (watcher.Interrupted()) {
        return kExitInterrupted;
    }
    if (result.outcome == SearchOutcome::kNotFound) {
        std::cerr << "未找到此小说\n";
        return kExitFailed;
    }
    // The rows of the site that answered are printed; a site that did not still fails the call.
    for (const ResultRow& row : table.Rows()) {
        PrintRow(std::cout, row);
    }
    std::cout.flush();
    PrintNetworkErrors(result.failures);
    return result.failures.empty() ? kExitOk : kExitFailed;
}

}  // namespace

const CliCommand kSearchCommand{
    "search",
    "search TITLE",
    "在两个站点搜索书名完全相同的小说 / search both novel sites for an exact title",
    "  先查乐文，再查笔趣阁；笔趣阁的结果（至多一个）在前，乐文的结果在后。\n"
    "  Asks site B (乐文), then site A (笔趣阁); site A's hit (at most one) comes first.\n"
    "  每个结果一行，以制表符分隔 / one line per result, tab-separated:\n"
    "    索引 index, 小说名称 title, 作者 author, 最新章节 latest chapter, URL, 来源 source\n"
    "  书名区分大小写，须能以 GBK 表示 / TITLE is case-sensitive and must be writable in GBK.\n"
    "  书名最多 100 个字 / TITLE has at most 100 characters.\n"
    "  无法获取的页面在标准错误上各占一行 "
    "\"网络错误：<网站>（<原因>）\"，另一站点的结果照常输出。\n"
    "  Each page that cannot be fetched is reported on standard error as\n"
    "  \"网络错误：<site>（<reason>）\"; the rows of the other site are still printed.\n"
    "\n"
    "退出状态 / Exit status:\n"
    "  0 找到 / found, 1 未找到此小说或网络错误 / not found, or a page could not be fetched,\n"
    "  2 用法错误 / wrong call, 130 被 Ctrl-C 中断 / interrupted by Ctrl-C\n",
    RunSearchCommand,
};

}  // namespace vazoz::cli
