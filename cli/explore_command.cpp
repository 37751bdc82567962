// vazoz-cli explore NAME [CATEGORY [--page N]]: a rule source's categories (发现), or the books of
// one page of one of them, printed as the search prints its rows.
#include <array>
#include <charconv>
#include <iostream>

#include "catalogue/source_explore.h"
#include "catalogue/source_test_report.h"
#include "cli/call_arguments.h"
#include "cli/command.h"
#include "cli/interrupt_watcher.h"
#include "cli/network_errors.h"
#include "cli/source_folder.h"
#include "cli/terminal_text.h"
#include "cli/usage.h"
#include "settings/source_search_settings.h"
#include "sites/rules/request/page_charset.h"
#include "sites/rules/run/run_failure.h"

namespace vazoz::cli {
namespace {

constexpr ValueFlag kPageFlag{"--page", "N", "页码"};
constexpr std::array kExploreFlags = {kPageFlag};

// A page number from 1 on; nothing for anything else.
std::optional<int> PageNumber(std::string_view text) {
    int page = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, page);
    if (text.empty() || error != std::errc() || at != end || page < 1) {
        return std::nullopt;
    }
    return page;
}

void PrintCategories(const std::vector<rules::ExploreEntry>& entries) {
    const std::vector<int> numbers = CategoryNumbers(entries);
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::array fields = {numbers[i] == 0 ? std::string() : std::to_string(numbers[i]),
                                   OneLineField(entries[i].title), OneLineField(entries[i].url)};
        PrintFields(std::cout, fields);
    }
    std::cout.flush();
}

int RunExploreCommand(const CliCommand& self, std::span<const std::string> args) {
    const ArgumentSplit split = SplitArguments(args, kExploreFlags);
    if (!split.call) {
        return WrongCall(self, split.problem);
    }
    const CallArguments& call = *split.call;
    if (call.positional.empty() || call.positional.size() > 2) {
        return WrongCall(self, "需要书源名，可加分类 / expected NAME and at most one CATEGORY");
    }
    const std::optional<std::string_view> pageText = call.Value(kPageFlag);
    const std::optional<int> page = pageText ? PageNumber(*pageText) : std::optional<int>(1);
    if (!page) {
        return WrongCall(self, "页码须为正整数 / --page takes a whole number from 1");
    }
    if (pageText && call.positional.size() != 2) {
        return WrongCall(self, "--page 只用于分类 / --page needs a CATEGORY");
    }
    const std::string_view name = call.positional[0];
    if (!rules::IsUtf8(name)) {
        return WrongCall(self, "书源名须为 UTF-8 文字 / NAME must be UTF-8 text");
    }
    const rules::SourceStore store = OpenSourceStore();
    const rules::RuleSource* source = FindTestedSource(store, name);
    if (source == nullptr) {
        return WrongCall(self, "没有这个书源：" + OneLineField(name) + " / no source of that name");
    }
    const std::vector<rules::ExploreEntry> entries = SourceCategories(*source);
    if (entries.empty()) {
        std::cerr << "书源没有可用的发现：" << OneLineField(source->name) << '\n';
        return kExitFailed;
    }
    if (call.positional.size() == 1) {
        PrintCategories(entries);
        return kExitOk;
    }
    const std::optional<rules::ExploreEntry> category = ChooseCategory(entries, call.positional[1]);
    if (!category) {
        return WrongCall(self, "没有这个分类：" + OneLineField(call.positional[1]) +
                                   " / no category of that name or number");
    }
    StopSource stop;
    InterruptWatcher watcher([&stop] { stop.request_stop(); });
    const rules::RunResult<std::vector<rules::SearchHit>> hits = ExploreCategory(
        *source, *category, *page, LoadSourceSearchSettings().timeout, stop.get_token());
    if (watcher.Interrupted()) {
        return kExitInterrupted;
    }
    if (!hits) {
        PrintSourceFailure(source->name, rules::RunFailureText(hits.error()));
        return kExitFailed;
    }
    int rows = 0;
    for (const rules::SearchHit& hit : *hits) {
        const std::array fields = {std::to_string(++rows),    OneLineField(hit.name),
                                   OneLineField(hit.author),  OneLineField(hit.lastChapter),
                                   OneLineField(hit.bookUrl), OneLineField(source->name)};
        PrintFields(std::cout, fields);
    }
    std::cout.flush();
    if (rows == 0) {
        std::cerr << "这一页没有书\n";
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

const CliCommand kExploreCommand{
    "explore",
    "explore NAME [CATEGORY [--page N]]",
    "浏览书源的发现分类 / browse a rule source's categories (发现)",
    "  只给书源名时列出它的分类，每行：编号、分类名、地址（以制表符分隔）；\n"
    "  标题行没有编号和地址。\n"
    "  With NAME alone, lists the source's categories, one a line: number, name, address\n"
    "  (tab-separated); a heading has neither number nor address.\n"
    "  给出分类（编号或名称）时列出这一分类第 N 页（默认第 1 页）的书，与 search 的行相同：\n"
    "    索引 index, 小说名称 title, 作者 author, 最新章节 latest chapter, URL, 来源 source\n"
    "  With a CATEGORY (its number or its name), lists the books of its page N (default 1)\n"
    "  in the rows `search` prints; `download URL --source NAME` takes such a row.\n"
    "  NAME 是书源名或 bookSourceUrl / NAME is a source's name or its bookSourceUrl.\n"
    "  书源失败时在标准错误上报告为 \"书源失败：<书源名>（<原因>）\"。\n"
    "  A source that fails is reported as \"书源失败：<name>（<reason>）\".\n"
    "\n"
    "退出状态 / Exit status:\n"
    "  0 列出 / listed, 1 没有分类、这一页没有书或书源失败 / no categories, no books on the page,\n"
    "  or the source failed, 2 用法错误 / wrong call, 130 被 Ctrl-C 中断 / interrupted by Ctrl-C\n",
    RunExploreCommand,
};

}  // namespace vazoz::cli
