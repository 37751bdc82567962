// vazoz-cli search WORD [--source NAME] [--all-sources]: the one search over every source in
// use, printed as rows as they arrive.
#include <array>
#include <iostream>

#include "cli/call_arguments.h"
#include "cli/command.h"
#include "cli/interrupt_watcher.h"
#include "cli/terminal_search.h"
#include "cli/usage.h"

namespace vazoz::cli {
namespace {

constexpr std::array kSearchFlags = {kSourceFlag};
constexpr std::array kSearchSwitches = {kAllSourcesFlag};
constexpr std::string_view kSearchOptions[] = {kSearchSourceUsage};

int RunSearchCommand(const CliCommand& self, std::span<const std::string> args) {
    const ArgumentSplit split = SplitArguments(args, kSearchFlags, kSearchSwitches);
    if (!split.call) {
        return WrongCall(self, split.problem);
    }
    const SearchCallReading search = ReadSearchCall(*split.call);
    if (!search.call) {
        return WrongCall(self, search.problem);
    }
    const auto& [scope, word] = *search.call;
    StopSource stop;
    InterruptWatcher watcher([&stop] { stop.request_stop(); });
    PrintingSearchSink sink;
    const SearchResult result = SearchInTerminal(scope, word, sink, stop.get_token());
    if (watcher.Interrupted()) {
        return kExitInterrupted;
    }
    // A page of a site that did not arrive fails the call; a rule source's failure does not.
    const bool siteFailed = AnySiteFailed(result);
    if (result.rows == 0 && !siteFailed) {
        std::cerr << "未找到此小说\n";
        return kExitFailed;
    }
    return siteFailed ? kExitFailed : kExitOk;
}

}  // namespace

const CliCommand kSearchCommand{
    "search",
    "search TITLE [--source NAME] [--all-sources]",
    "在两个站点和每个启用的书源搜索小说 / search both novel sites and every enabled source",
    "  同时查两个站点和 <缓存文件夹>/书源/ 中每个启用且可用的书源：\n"
    "  先印两个站点的结果（笔趣阁的至多一个在前，乐文的在后），\n"
    "  再随到随印每个书源的命中，全部列出。\n"
    "  Asks both sites and every enabled, usable rule source of <cache folder>/书源/, several\n"
    "  at once: the two sites' rows come first (site A's hit, at most one, then site B's),\n"
    "  then each source's hits, all of them, as they arrive.\n"
    "  每个结果一行，以制表符分隔 / one line per result, tab-separated:\n"
    "    索引 index, 小说名称 title, 作者 author, 最新章节 latest chapter, URL, 来源 source\n"
    "  来源是站点名或书源名 / source is the site's or the rule source's name.\n"
    "  两个站点的书名区分大小写，须能以 GBK 表示；只查书源时可为任意 UTF-8 文字。\n"
    "  TITLE is case-sensitive and must be writable in GBK for the two sites; any UTF-8\n"
    "  text when only a rule source is asked.\n"
    "  书名最多 100 个字 / TITLE has at most 100 characters.\n"
    "  无法获取的页面在标准错误上各占一行 "
    "\"网络错误：<网站>（<原因>）\"，另一站点的结果照常输出。\n"
    "  Each page that cannot be fetched is reported on standard error as\n"
    "  \"网络错误：<site>（<reason>）\"; the rows of the other site are still printed.\n"
    "  失败的书源在标准错误上报告为 \"书源失败：<书源名>（<原因>）\"，其他书源照常输出。\n"
    "  A rule source that fails is reported as \"书源失败：<name>（<reason>）\"; the others\n"
    "  still list.\n"
    "  设置文件的 [书源] 一节：同时搜索书源数（默认 16，1–64），书源超时秒数（默认 15，1–300）。\n"
    "  The settings file's [书源] section: 同时搜索书源数, the sources asked at once (default\n"
    "  16, 1-64), and 书源超时秒数, each source's time-out in seconds (default 15, 1-300).\n"
    "\n"
    "退出状态 / Exit status:\n"
    "  0 找到 / found, 1 未找到此小说或网络错误 / not found, or a page of the two sites could\n"
    "  not be fetched, 2 用法错误 / wrong call, 130 被 Ctrl-C 中断 / interrupted by Ctrl-C\n",
    RunSearchCommand,
    kSearchOptions,
};

}  // namespace vazoz::cli
