// vazoz-cli download SOURCE URL TITLE [--folder DIR] [--format F] [--retries N] [--retry-wait MS]
// [--jobs N]: one novel, as the download window does it, put on the shelf.
#include <array>
#include <iostream>

#include "base/memory_result_table.h"
#include "cli/command.h"
#include "cli/download_flags.h"
#include "cli/interrupt_watcher.h"
#include "cli/source_folder.h"
#include "cli/terminal_download.h"
#include "cli/terminal_text.h"
#include "cli/usage.h"
#include "sites/registry.h"

namespace vazoz::cli {
namespace {

constexpr std::array kDownloadFlags = {kFolderFlag,    kFormatFlag, kRetriesFlag,
                                       kRetryWaitFlag, kJobsFlag,   kConnectionsFlag};
constexpr std::string_view kDownloadOptions[] = {kFolderUsage, kFormatUsage, kRetriesUsage,
                                                 kJobsUsage, kConnectionsUsage};

int RunDownloadCommand(const CliCommand& self, std::span<const std::string> args) {
    UseStoredSources();  // a rule source is a site like the program\'s own
    const ArgumentSplit split = SplitArguments(args, kDownloadFlags);
    if (!split.call) {
        return WrongCall(self, split.problem);
    }
    const CallArguments& call = *split.call;
    const auto wrong = [&self] {
        return WrongCall(self, "需要来源、URL 和书名 / expected SOURCE, URL and TITLE");
    };
    if (call.positional.size() != 3) {
        return wrong();
    }
    const DownloadFlagsReading flags = ReadDownloadFlags(call);
    if (!flags.flags) {
        return WrongCall(self, flags.problem);
    }
    std::array<Text, 3> novel;  // source, URL, title
    for (std::size_t i = 0; i < novel.size(); ++i) {
        std::optional<Text> gbk = ArgumentText(call.positional[i]);
        if (!gbk) {
            return wrong();
        }
        novel[i] = std::move(*gbk);
    }
    // A source the program does not know has no chapter list to read.
    if (SourceFor(novel[0]) == nullptr) {
        return WrongCall(self,
                         "来源须为 笔趣阁、乐文 或书源名 / SOURCE is 笔趣阁, 乐文 or a source's "
                         "name, not " +
                             std::string(call.positional[0]));
    }
    MemoryResultTable table;
    table.AppendGridRow();
    table.SetCellText(1, kTitleColumn, novel[2]);
    table.AppendHiddenItem();
    table.SetHiddenText(0, kUrlColumn, novel[1]);
    table.SetHiddenText(0, kSourceColumn, novel[0]);

    const DownloadEnvironment env = TerminalEnvironment(*flags.flags);
    StopSource stop;
    InterruptWatcher watcher([&stop] { stop.request_stop(); });
    return DownloadRowInTerminal(table, 1, env, stop, watcher);
}

}  // namespace

const CliCommand kDownloadCommand{
    "download",
    "download SOURCE URL TITLE [--folder DIR] [--format F] [--retries N] [--retry-wait MS] "
    "[--jobs N] [--connections N]",
    "把一部小说下载为 <文件夹>/<书名>.txt 或 .epub，并放上书架 / download one novel into "
    "<folder>/<title>.txt or .epub, and put it on the shelf",
    "  SOURCE、URL、TITLE 为 search 或 rank 输出的来源、URL 与小说名称列。\n"
    "  SOURCE, URL and TITLE are the source, URL and title columns of a search or rank line.\n"
    "  每章一条记录，默认为 GBK 编码（见 --format）；书名中的 \"/\" 在文件名里写作 \"_\"。\n"
    "  One record per chapter, in GBK unless --format says otherwise; a \"/\" of the title\n"
    "  becomes \"_\" in the file name. The novel goes on the shelf (see shelf, update).\n"
    "  SOURCE 须为 笔趣阁、乐文 或一个书源的名称 / SOURCE is 笔趣阁, 乐文 or the name of a rule\n"
    "  source.\n"
    "  下载日志写到标准输出，与下载窗口所示相同；标准错误为终端时显示章节进度。\n"
    "  The download log goes to standard output as the download window shows it; the\n"
    "  chapter count is shown on standard error when that is a terminal.\n"
    "  章节行由设置 下载显示章节=真 打开 / chapter lines: the setting 下载显示章节=真.\n"
    "\n"
    "退出状态 / Exit status:\n"
    "  0 文件已写好 / the file was written whole, 1 下载未完成、目录页失败、无法写入文件，或正由\n"
    "  另一个下载写入 / the novel is incomplete, its chapter list failed, the file could not be\n"
    "  written, or another download is writing the novel,\n"
    "  2 用法错误 / wrong call, 130 被 Ctrl-C 中断（文件只含已写完的章节）/ interrupted\n"
    "  by Ctrl-C (the file holds the complete chapters written before)\n",
    RunDownloadCommand,
    kDownloadOptions,
};

}  // namespace vazoz::cli
