// The search of `search` and `get` from a terminal: which sources a call asks (--source,
// --all-sources), and the rows and failures as the terminal prints them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/search.h"
#include "cli/call_arguments.h"

namespace vazoz::cli {

inline constexpr ValueFlag kSourceFlag{"--source", "NAME", "书源"};
inline constexpr std::string_view kAllSourcesFlag = "--all-sources";
// What both commands' usage says of them.
inline constexpr std::string_view kSearchSourceUsage =
    "  --source NAME 只查这一个来源：笔趣阁、乐文、书源名或书源地址（bookSourceUrl）；\n"
    "                几个书源同名时须给出地址 / asks only that source: 笔趣阁, 乐文, a rule\n"
    "                source's name or its address (bookSourceUrl), which a name that several\n"
    "                sources carry needs\n"
    "  --all-sources 也查标为失效的书源（默认跳过，并在标准错误上说跳过了几个）/ also asks the\n"
    "                sources marked 失效, which are otherwise left out (standard error says how\n"
    "                many)\n";

// What a call searches: the sources then in use (every enabled one, or the one --source names)
// and its one TITLE, read for them.
struct SearchCall {
    SearchScope scope;
    Text word;
};
struct SearchCallReading {
    std::optional<SearchCall> call;
    std::string problem;  // why the call is wrong, when there is none
};
// Puts the stored sources in use first (UseStoredSources).
SearchCallReading ReadSearchCall(const CallArguments& call);

// Prints each failure on standard error as it is told ("网络错误：…", "书源失败：…").
class TerminalSearchSink : public SearchSink {
  public:
    void Failed(const SearchFailure& failure) override;
};

// Prints every row on standard output as it is told.
class PrintingSearchSink : public TerminalSearchSink {
  public:
    void Rows(std::size_t place, std::span<const ResultRow> rows) override;
};

// SearchSources over `scope` with the settings' pool, after saying on standard error how many
// sources marked 失效 it leaves out.
SearchResult SearchInTerminal(const SearchScope& scope, const Text& word, SearchSink& sink,
                              StopToken stop);

// Whether a page of a site did not arrive (a failure the call fails for).
bool AnySiteFailed(const SearchResult& result);

}  // namespace vazoz::cli
