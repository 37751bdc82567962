// vazoz-cli rank [--pages N]: the ranking list, each row printed as soon as it is complete.
#include <array>
#include <charconv>
#include <iostream>

#include "base/memory_result_table.h"
#include "base/run_control.h"
#include "catalogue/ranking_list.h"
#include "cli/call_arguments.h"
#include "cli/command.h"
#include "cli/interrupt_watcher.h"
#include "cli/network_errors.h"
#include "cli/terminal_text.h"
#include "cli/usage.h"

namespace vazoz::cli {
namespace {

// A positive decimal number and nothing else.
std::optional<int> PageLimit(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) {
        return std::nullopt;
    }
    return value;
}

constexpr ValueFlag kPagesFlag{"--pages", "N", "页数"};
constexpr std::array kRankFlags = {kPagesFlag};

int RunRankCommand(const CliCommand& self, std::span<const std::string> args) {
    const ArgumentSplit split = SplitArguments(args, kRankFlags);
    if (!split.call) {
        return WrongCall(self, split.problem);
    }
    if (!split.call->positional.empty()) {
        return WrongCall(self, "多余的参数 / unexpected arguments");
    }
    int maxPages = 0;
    if (const std::optional<std::string_view> pages = split.call->Value(kPagesFlag)) {
        const std::optional<int> limit = PageLimit(*pages);
        if (!limit) {
            return WrongCall(self, "N 须为正整数 / N must be a positive whole number");
        }
        maxPages = *limit;
    }
    RunControl control;
    InterruptWatcher watcher([&control] { control.Stop(); });
    MemoryResultTable table;
    const std::optional<SiteFailure> failure =
        FetchRankingList(table, control, LoadSiteSettings(), maxPages, [&](int row) {
            // A row finished after Ctrl-C is not printed: the run has been stopped.
            if (!control.Stopped()) {
                PrintRow(std::cout, ReadRow(table, row));
            }
        });
    if (watcher.Interrupted()) {
        return kExitInterrupted;
    }
    if (failure) {
        std::cout.flush();
        PrintNetworkErrors(std::span(&*failure, 1));
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

const CliCommand kRankCommand{
    "rank",
    "rank [--pages N]",
    "获取排行榜（总点击榜）/ list the all-time ranking",
    "  逐页读取排行网站，每行一部小说，一写完即输出，以制表符分隔：\n"
    "  Reads the ranking site page after page; each novel is printed as soon as its row is\n"
    "  complete, tab-separated:\n"
    "    索引 index, 小说名称 title, 作者 author, 最新章节 latest chapter, URL, 来源 source\n"
    "  --pages N  读完第 N 页即停止 / stop after page N\n"
    "  Ctrl-C     停止获取，已输出的行保留 / stops; the rows printed so far stay\n"
    "  某页无法获取时到此为止，标准错误为 \"网络错误：<网站>（<原因>）\"。\n"
    "  A page that cannot be fetched ends the list there, with \"网络错误：<site>（<reason>）\"\n"
    "  on standard error.\n"
    "\n"
    "退出状态 / Exit status:\n"
    "  0 完成 / done, 1 网络错误 / a page could not be fetched, 2 用法错误 / wrong call,\n"
    "  130 被 Ctrl-C 中断 / interrupted by Ctrl-C\n",
    RunRankCommand,
};

}  // namespace vazoz::cli
