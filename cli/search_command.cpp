// vazoz-cli search WORD [--source NAME]: the main window's search of the two sites, then the
// search of every enabled, usable rule source, printed as rows as they arrive.
#include <array>
#include <iostream>
#include <optional>

#include "base/memory_result_table.h"
#include "catalogue/built_in_sources.h"
#include "catalogue/search.h"
#include "catalogue/source_hit_rows.h"
#include "catalogue/source_search.h"
#include "cli/call_arguments.h"
#include "cli/command.h"
#include "cli/interrupt_watcher.h"
#include "cli/network_errors.h"
#include "cli/search_title.h"
#include "cli/source_folder.h"
#include "cli/terminal_text.h"
#include "cli/usage.h"
#include "settings/source_search_settings.h"
#include "sites/registry.h"
#include "sites/rules/request/page_charset.h"
#include "sites/rules/store/source_usability.h"

namespace vazoz::cli {
namespace {

constexpr ValueFlag kSourceFlag{"--source", "NAME", "书源"};
constexpr std::array kSearchFlags = {kSourceFlag};

// Which sources a call asks: both built-in sites and every searchable rule source, or one.
struct AskedSources {
    bool builtIns = true;
    const BookSource* builtIn = nullptr;  // the one built-in site asked, when one is named
    std::vector<rules::RuleSource> rules;
};

// The built-in sites' rows as today's search gives them (of the named site alone, when one is);
// how many rows were printed, or nullopt when a page of theirs did not arrive.
struct BuiltInPart {
    int rows = 0;
    bool failed = false;
};

BuiltInPart SearchBuiltIns(const Text& word, const BookSource* only, StopToken stop) {
    MemoryResultTable table;
    const SearchResult result = RunSearch(word, table, LoadSiteSettings(), {}, stop);
    BuiltInPart part;
    // The rows of the site that answered are printed; a site that did not still fails the call.
    for (const ResultRow& row : table.Rows()) {
        if (only == nullptr || SourceFor(row.source) == only) {
            PrintRow(std::cout, row);
            ++part.rows;
        }
    }
    std::cout.flush();
    PrintNetworkErrors(result.failures);
    part.failed = !result.failures.empty();
    return part;
}

// Every rule source's hits, one row each, numbered on from `rows`; the count of all rows.
int SearchRules(const std::vector<rules::RuleSource>& sources, const std::string& word, int rows,
                StopToken stop) {
    const SourceSearchSettings settings = LoadSourceSearchSettings();
    const SourceSearchLimits limits{settings.inFlight, settings.timeout};
    SearchRuleSources(
        sources, word, limits,
        [&rows](const SourceSearchReport& report) {
            if (!report.hits) {
                PrintSourceFailure(report.source.name, rules::RunFailureText(report.hits.error()));
                return;
            }
            for (const rules::SearchHit& hit : *report.hits) {
                const std::array fields = {
                    std::to_string(++rows),    OneLineField(hit.name),
                    OneLineField(hit.author),  OneLineField(hit.lastChapter),
                    OneLineField(hit.bookUrl), OneLineField(report.source.name)};
                PrintFields(std::cout, fields);
            }
            std::cout.flush();
        },
        stop);
    return rows;
}

int RunSearchCommand(const CliCommand& self, std::span<const std::string> args) {
    const ArgumentSplit split = SplitArguments(args, kSearchFlags);
    if (!split.call) {
        return WrongCall(self, split.problem);
    }
    const CallArguments& call = *split.call;
    if (call.positional.size() != 1) {
        return WrongCall(self, "需要一个书名 / expected one TITLE");
    }
    const std::string utf8Word(call.positional[0]);
    AskedSources asked;
    const std::optional<std::string_view> named = call.Value(kSourceFlag);
    if (named && IsBuiltInName(*named)) {
        asked.builtIn = SourceFor(ArgumentText(*named).value_or(Text()));
    } else {
        const rules::SourceStore store = OpenSourceStore();
        if (!named) {
            asked.rules = SearchableSources(store);
        } else {
            const rules::RuleSource* source = nullptr;
            for (const rules::RuleSource* candidate : store.Sources()) {
                if (candidate->name == *named) {
                    source = candidate;
                    break;
                }
            }
            if (source == nullptr) {
                return WrongCall(
                    self, "没有这个书源：" + OneLineField(*named) + " / no source of that name");
            }
            asked.builtIns = false;
            const rules::Usability usability = rules::CheckSource(*source);
            if (!usability.Usable()) {
                PrintSourceFailure(source->name, rules::StatusText(usability));
                std::cerr << "未找到此小说\n";
                return kExitFailed;
            }
            asked.rules.push_back(rules::RunnableSource(*source, usability));
        }
    }
    // The built-in sites search in GBK, and are left out for a word GBK cannot write unless
    // one of them is the source asked; a rule source takes any UTF-8 word.
    std::optional<Text> gbkWord;
    if (asked.builtIns) {
        SearchTitle title = ReadSearchTitle(utf8Word);
        const bool anyRuleSource = asked.builtIn == nullptr && !asked.rules.empty();
        if (!title.word && (!anyRuleSource || utf8Word.empty() || !rules::IsUtf8(utf8Word))) {
            return WrongCall(self, title.problem);
        }
        gbkWord = std::move(title.word);
    } else if (utf8Word.empty() || !rules::IsUtf8(utf8Word)) {
        return WrongCall(self, "书名须为 UTF-8 文字 / TITLE must be UTF-8 text");
    }

    StopSource stop;
    InterruptWatcher watcher([&stop] { stop.request_stop(); });
    BuiltInPart builtIns;
    if (gbkWord) {
        builtIns = SearchBuiltIns(*gbkWord, asked.builtIn, stop.get_token());
    }
    int rows = builtIns.rows;
    if (!watcher.Interrupted()) {
        rows = SearchRules(asked.rules, utf8Word, rows, stop.get_token());
    }
    if (watcher.Interrupted()) {
        return kExitInterrupted;
    }
    if (rows == 0 && !builtIns.failed) {
        std::cerr << "未找到此小说\n";
        return kExitFailed;
    }
    return builtIns.failed ? kExitFailed : kExitOk;
}

}  // namespace

const CliCommand kSearchCommand{
    "search",
    "search TITLE [--source NAME]",
    "在两个站点和每个启用的书源搜索小说 / search both novel sites and every enabled source",
    "  先查乐文，再查笔趣阁；笔趣阁的结果（至多一个）在前，乐文的结果在后。\n"
    "  Asks site B (乐文), then site A (笔趣阁); site A's hit (at most one) comes first.\n"
    "  然后同时查 <缓存文件夹>/书源/ 中每个启用且可用的书源，结果随到随印，\n"
    "  每个书源的命中全部列出。\n"
    "  Then asks every enabled, usable rule source of <cache folder>/书源/, several at once,\n"
    "  and prints each source's hits, all of them, as they arrive.\n"
    "  --source NAME 只查这一个来源（笔趣阁、乐文或书源名）/ asks only that source\n"
    "  (笔趣阁, 乐文 or a rule source's name).\n"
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
};

}  // namespace vazoz::cli
