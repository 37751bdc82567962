// vazoz-cli get TITLE [--source S] [download options]: the search of the main window, then the
// download of its first row (of that source), which puts the novel on the shelf. When the two
// sites have no such novel, the first hit of that title of the rule sources, in their order.
#include <array>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>

#include "base/memory_result_table.h"
#include "catalogue/search.h"
#include "catalogue/source_search.h"
#include "cli/command.h"
#include "cli/download_flags.h"
#include "cli/interrupt_watcher.h"
#include "cli/network_errors.h"
#include "cli/search_title.h"
#include "cli/source_folder.h"
#include "cli/terminal_download.h"
#include "cli/terminal_text.h"
#include "cli/usage.h"
#include "net/encoding.h"
#include "settings/source_search_settings.h"
#include "sites/registry.h"
#include "sites/rules/request/page_charset.h"
#include "sites/rules/run/rule_book_source.h"
#include "sites/rules/run/rule_sources_in_use.h"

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

// The first hit titled `title` (UTF-8) of the rule sources, in their order, as a row of its own;
// each source that fails is said on standard error.
std::optional<ResultRow> FirstRuleHit(const std::vector<rules::RuleSource>& sources,
                                      const std::string& title, StopToken stop) {
    const SourceSearchSettings settings = LoadSourceSearchSettings();
    std::mutex mutex;
    std::map<std::size_t, rules::SearchHit> titled;  // by the source's place in `sources`
    SearchRuleSources(
        sources, title, {settings.inFlight, settings.timeout},
        [&](const SourceSearchReport& report) {
            if (!report.hits) {
                PrintSourceFailure(report.source.name, rules::RunFailureText(report.hits.error()));
                return;
            }
            for (const rules::SearchHit& hit : *report.hits) {
                if (hit.name == title) {
                    const auto place = static_cast<std::size_t>(&report.source - sources.data());
                    std::lock_guard lock(mutex);
                    titled.emplace(place, hit);
                    break;
                }
            }
        },
        stop);
    if (titled.empty()) {
        return std::nullopt;
    }
    const auto& [place, hit] = *titled.begin();
    return ResultRow{"1",
                     Utf8ToWholeText(hit.name),
                     Utf8ToWholeText(hit.author),
                     Utf8ToWholeText(hit.lastChapter),
                     Utf8ToWholeText(hit.bookUrl),
                     Utf8ToWholeText(sources[place].name)};
}

// A table of the one row, as the download reads it.
void FillOneRow(MemoryResultTable& table, const ResultRow& row) {
    table.AppendGridRow();
    table.SetCellText(1, kIndexColumn, row.index);
    table.SetCellText(1, kTitleColumn, row.title);
    table.SetCellText(1, kAuthorColumn, row.author);
    table.SetCellText(1, kLatestChapterColumn, row.latestChapter);
    table.AppendHiddenItem();
    table.SetHiddenText(0, kUrlColumn, row.url);
    table.SetHiddenText(0, kSourceColumn, row.source);
}

int RunGetCommand(const CliCommand& self, std::span<const std::string> args) {
    // A rule source is a site like the program's own; the store is read once, here.
    const rules::SourceStore store = OpenSourceStore();
    rules::UseRuleSources(store);
    const ArgumentSplit split = SplitArguments(args, kGetFlags);
    if (!split.call) {
        return WrongCall(self, split.problem);
    }
    const CallArguments& call = *split.call;
    if (call.positional.size() != 1) {
        return WrongCall(self, "需要一个书名 / expected one TITLE");
    }
    const std::string utf8Title(call.positional[0]);
    const BookSource* source = nullptr;  // any
    if (const std::optional<std::string_view> given = call.Value(kSourceFlag)) {
        source = SourceFor(ArgumentText(*given).value_or(Text()));
        if (source == nullptr) {
            return WrongCall(self,
                             "来源须为 笔趣阁、乐文 或书源名 / --source is 笔趣阁, 乐文 or a "
                             "source's name");
        }
    }
    const auto* ruleSource = dynamic_cast<const rules::RuleBookSource*>(source);
    // The built-in sites are asked a title GBK can write; a rule source takes any.
    const SearchTitle title = ReadSearchTitle(utf8Title);
    const bool onlyBuiltIn = source != nullptr && ruleSource == nullptr;
    if (!title.word && (onlyBuiltIn || utf8Title.empty() || !rules::IsUtf8(utf8Title))) {
        return WrongCall(self, title.problem);
    }
    const DownloadFlagsReading flags = ReadDownloadFlags(call);
    if (!flags.flags) {
        return WrongCall(self, flags.problem);
    }

    const DownloadEnvironment env = TerminalEnvironment(*flags.flags);
    StopSource stop;
    InterruptWatcher watcher([&stop] { stop.request_stop(); });
    bool builtInsFailed = false;
    if (ruleSource == nullptr && title.word) {
        MemoryResultTable table;
        const SearchResult result = RunSearch(*title.word, table, env.sites, {}, stop.get_token());
        if (watcher.Interrupted()) {
            return kExitInterrupted;
        }
        // Which row comes first is known only when every page arrived.
        PrintNetworkErrors(result.failures);
        builtInsFailed = !result.failures.empty();
        const int row = result.outcome == SearchOutcome::kFound && !builtInsFailed
                            ? FirstRowOf(table, source)
                            : 0;
        if (row != 0) {
            return DownloadRowInTerminal(table, row, env, stop, watcher);
        }
    }
    // Then the rule sources, in their order: the one named, else every one searched.
    std::optional<ResultRow> found;
    if (source == nullptr || ruleSource != nullptr) {
        const std::vector<rules::RuleSource> sources =
            ruleSource != nullptr ? std::vector<rules::RuleSource>{ruleSource->rules()}
                                  : SearchableSources(store);
        found = FirstRuleHit(sources, utf8Title, stop.get_token());
    }
    if (watcher.Interrupted()) {
        return kExitInterrupted;
    }
    if (!found) {
        if (!builtInsFailed) {
            std::cerr << "未找到此小说\n";
        }
        return kExitFailed;
    }
    MemoryResultTable table;
    FillOneRow(table, *found);
    return DownloadRowInTerminal(table, 1, env, stop, watcher);
}

}  // namespace

const CliCommand kGetCommand{
    "get",
    "get TITLE [--source S] [--folder DIR] [--format F] [--jobs N] [--retries N] "
    "[--retry-wait MS] [--connections N]",
    "搜索书名并下载第一个结果，放上书架 / search for a title, download the first result and "
    "put it on the shelf",
    "  与 search 相同地搜索两个站点，取第一行（给出 --source 时取该来源的第一行），\n"
    "  再与 download 相同地下载它；小说随之放上书架，以后用 update 追加新章节。\n"
    "  Searches both sites as search does, takes the first row (with --source, the first\n"
    "  row of that source) and downloads it as download does; the novel goes on the shelf,\n"
    "  and update appends its new chapters later.\n"
    "  两个站点没有此书时，按书源的顺序取第一个书名相同的结果。\n"
    "  When the two sites have no such novel, takes the first hit titled TITLE of the rule\n"
    "  sources, in their order (source list).\n"
    "  --source S    只取来源 S（笔趣阁、乐文 或书源名）的结果 / takes only a row of source S\n"
    "                (笔趣阁, 乐文 or a rule source's name)\n"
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
