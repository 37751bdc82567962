// vazoz-cli update [TITLE...] [--all] [--check]: the novels of the shelf brought up to date,
// each with the chapters its file lacks, or only a look at what that would add.
#include <algorithm>
#include <array>
#include <iostream>
#include <string>

#include "cli/command.h"
#include "cli/download_flags.h"
#include "cli/interrupt_watcher.h"
#include "cli/shelf_access.h"
#include "cli/source_folder.h"
#include "cli/terminal_sink.h"
#include "cli/terminal_text.h"
#include "cli/usage.h"
#include "jobs/update_job.h"

namespace vazoz::cli {
namespace {

constexpr std::string_view kAllFlag = "--all";
constexpr std::string_view kCheckFlag = "--check";
constexpr std::array kUpdateFlags = {kRetriesFlag, kRetryWaitFlag, kJobsFlag, kConnectionsFlag};
constexpr std::array kUpdateSwitches = {kAllFlag, kCheckFlag};
constexpr std::string_view kUpdateOptions[] = {kRetriesUsage, kJobsUsage, kConnectionsUsage};

// The shelf entries the call names, or the exit status that ends the command.
struct NamedNovels {
    std::vector<ShelfEntry> entries;
    int failure = kExitOk;
};

NamedNovels ReadNamedNovels(const CallArguments& call, std::span<const Text> titles) {
    std::optional<Bookshelf> shelf = OpenShelf();
    if (!shelf) {
        return {{}, kExitFailed};
    }
    if (call.Has(kAllFlag)) {
        ShelfResult<std::vector<ShelfEntry>> all = shelf->All();
        if (!all) {
            PrintShelfProblem(*shelf, all.error());
            return {{}, kExitFailed};
        }
        return {std::move(all).value(), kExitOk};
    }
    Expected<std::vector<ShelfEntry>, int> entries = EntriesTitled(*shelf, titles);
    if (!entries) {
        return {{}, entries.error()};
    }
    return {std::move(entries).value(), kExitOk};
}

// One line per novel: title, source, chapters written, chapters listed now, and what an
// update would do.
void PrintCheck(const UpdateCheck& check, const std::vector<ShelfEntry>& entries) {
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const ShelfEntry& e) { return e.id == check.novel; });
    if (entry == entries.end()) {
        return;
    }
    std::string outcome;
    if (!check.listArrived) {
        outcome = "目录页失败（" + TerminalField(check.reason) + "）";
    } else if (check.newChapters == 0) {
        outcome = "已是最新";
    } else {
        outcome = "新增 " + std::to_string(check.newChapters) + " 章";
    }
    const std::array fields = {
        TerminalField(entry->novel.title),
        TerminalField(entry->novel.source),
        std::to_string(check.written),
        check.listArrived ? std::to_string(check.listed) : std::string("?"),
        outcome,
    };
    PrintFields(std::cout, fields);
}

int RunUpdateCommand(const CliCommand& self, std::span<const std::string> args) {
    UseStoredSources();  // a rule source is a site like the program\'s own
    const ArgumentSplit split = SplitArguments(args, kUpdateFlags, kUpdateSwitches);
    if (!split.call) {
        return WrongCall(self, split.problem);
    }
    const CallArguments& call = *split.call;
    if (call.positional.empty() == !call.Has(kAllFlag)) {
        return WrongCall(self, "需要书名或 --all（不能同时给出）/ expected TITLE... or --all");
    }
    const DownloadFlagsReading flags = ReadDownloadFlags(call);
    if (!flags.flags) {
        return WrongCall(self, flags.problem);
    }
    std::vector<Text> titles;
    for (std::string_view utf8 : call.positional) {
        std::optional<Text> title = ArgumentText(utf8);
        if (!title || title->empty()) {
            return WrongCall(self, "书名为空或不是 UTF-8 文字 / TITLE is empty or not UTF-8");
        }
        titles.push_back(std::move(*title));
    }
    const NamedNovels named = ReadNamedNovels(call, titles);
    if (named.failure != kExitOk || named.entries.empty()) {
        return named.failure;
    }
    std::vector<ShelfId> ids;
    for (const ShelfEntry& entry : named.entries) {
        ids.push_back(entry.id);
    }

    const DownloadEnvironment env = TerminalEnvironment(*flags.flags);
    StopSource stop;
    InterruptWatcher watcher([&stop] { stop.request_stop(); });
    if (call.Has(kCheckFlag)) {
        const std::vector<UpdateCheck> checks =
            CheckForUpdates(DefaultShelfFile(), ids, env, stop.get_token());
        if (watcher.Interrupted()) {
            return kExitInterrupted;
        }
        for (const UpdateCheck& check : checks) {
            PrintCheck(check, named.entries);
        }
        const bool everyList = std::all_of(checks.begin(), checks.end(),
                                           [](const UpdateCheck& c) { return c.listArrived; });
        return everyList && checks.size() == ids.size() ? kExitOk : kExitFailed;
    }
    TerminalSink sink;
    const int whole = UpdateJob(DefaultShelfFile(), ids, sink, env, stop.get_token());
    sink.ClearProgressLine();
    if (watcher.Interrupted()) {
        return kExitInterrupted;
    }
    std::cout << '\n';  // the last line of the log has no line end of its own
    return whole == static_cast<int>(ids.size()) ? kExitOk : kExitFailed;
}

}  // namespace

const CliCommand kUpdateCommand{
    "update",
    "update (TITLE... | --all) [--check] [--retries N] [--retry-wait MS] [--jobs N] "
    "[--connections N]",
    "为书架上的小说追加新章节 / append the new chapters to novels of the shelf",
    "  对每部指定的小说（--all：书架上的每一部）重新读取目录，只下载文件中还没有的章节，\n"
    "  以下载时的格式追加到文件；未完成的下载也由此继续。一个书名在多个来源上时都会更新。\n"
    "  For each named novel (--all: every novel of the shelf) the chapter list is read again\n"
    "  and only the chapters its file lacks are fetched and appended, in the format it was\n"
    "  downloaded in; an incomplete download is continued the same way. A title on the shelf\n"
    "  from several sources updates each of them.\n"
    "  几部小说同时更新（每个站点最多 --connections 部）；日志中每部小说的行仍连在一起，\n"
    "  按书架的顺序 / several novels are updated at once (up to --connections on one site);\n"
    "  the log still shows each novel's lines together, in the order of the shelf.\n"
    "  日志写到标准输出，与下载窗口所示相同 / the log goes to standard output as the\n"
    "  download window shows it.\n"
    "  --check  只读取目录，不写文件；每部小说一行，以制表符分隔 / reads the lists only and\n"
    "           writes nothing; one line per novel, tab-separated:\n"
    "             书名 title, 来源 source, 已写章节 chapters written, 目录中的章节数 chapters\n"
    "             in the list now (? when it failed), 以及 and one of: 新增 <M> 章 (an update\n"
    "             would append M chapters), 已是最新 (up to date), 目录页失败（<reason>）\n"
    "             (the list failed)\n"
    "\n"
    "退出状态 / Exit status:\n"
    "  0 每部小说都已完整 / every named novel is whole (--check: every list arrived),\n"
    "  1 有小说未完成或正由另一个下载写入 / some novel is incomplete or another download is\n"
    "  writing it (--check: some list failed), or the shelf cannot be read,\n"
    "  2 用法错误或书架上没有该书名 / wrong call, or a title that is not on\n"
    "  the shelf (书架上没有：<title>), 130 被 Ctrl-C 中断（文件只含已写完的章节，下次 update\n"
    "  继续）/ interrupted by Ctrl-C (the files hold complete chapters only; the next update\n"
    "  goes on)\n",
    RunUpdateCommand,
    kUpdateOptions,
};

}  // namespace vazoz::cli
