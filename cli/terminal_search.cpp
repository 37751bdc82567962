#include "cli/terminal_search.h"

#include <algorithm>
#include <iostream>

#include "catalogue/result_rows.h"
#include "cli/network_errors.h"
#include "cli/search_title.h"
#include "cli/source_folder.h"
#include "cli/terminal_text.h"
#include "net/encoding.h"

namespace vazoz::cli {

namespace {

// The scope of the call; the problem when --source names no source or several.
struct ScopeReading {
    std::optional<SearchScope> scope;
    std::string problem;
};

ScopeReading ReadSearchScope(const CallArguments& call) {
    const SourceSnapshot snapshot = SourcesInUse();
    const std::optional<std::string_view> named = call.Value(kSourceFlag);
    if (!named) {
        return {EverySource(snapshot, call.Has(kAllSourcesFlag)), {}};
    }
    const std::optional<Text> key = ArgumentText(*named);
    const Expected<SourceRef, AmbiguousName> found =
        key ? FindSource(snapshot, *key) : Expected<SourceRef, AmbiguousName>(SourceRef());
    if (!found) {
        return {std::nullopt, ToTerminal(AmbiguousNameMessage(found.error())) +
                                  " / several sources carry that name: --source takes the "
                                  "address (bookSourceUrl) of one"};
    }
    if (*found == nullptr) {
        return {std::nullopt,
                "没有这个书源：" + OneLineField(*named) + " / no source of that name"};
    }
    return {OneSource(*found), {}};
}

}  // namespace

SearchCallReading ReadSearchCall(const CallArguments& call) {
    if (call.positional.size() != 1) {
        return {std::nullopt, "需要一个书名 / expected one TITLE"};
    }
    UseStoredSources();
    ScopeReading scope = ReadSearchScope(call);
    if (!scope.scope) {
        return {std::nullopt, std::move(scope.problem)};
    }
    SearchTitle title = ReadSearchTitle(call.positional[0], *scope.scope);
    if (!title.word) {
        return {std::nullopt, std::move(title.problem)};
    }
    return {SearchCall{*std::move(scope.scope), *std::move(title.word)}, {}};
}

void TerminalSearchSink::Failed(const SearchFailure& failure) {
    if (const auto* site = std::get_if<SiteFailure>(&failure)) {
        PrintNetworkErrors(std::span(site, 1));
    } else {
        const SourceFault& fault = std::get<SourceFault>(failure);
        PrintSourceFailure(fault.source, fault.reason);
    }
}

void PrintingSearchSink::Rows(std::size_t, std::span<const ResultRow> rows) {
    for (const ResultRow& row : rows) {
        PrintRow(std::cout, row);
    }
}

SearchResult SearchInTerminal(const SearchScope& scope, const Text& word, SearchSink& sink,
                              StopToken stop) {
    if (scope.skipped > 0) {
        std::cerr << "已跳过 " << scope.skipped << " 个标为失效的书源（--all-sources 一并搜索）/ "
                  << scope.skipped << " sources marked 失效 left out\n";
    }
    return SearchSources(scope, word, LoadSiteSettings(), sink, LoadSourceSearchSettings().inFlight,
                         std::move(stop));
}

bool AnySiteFailed(const SearchResult& result) {
    return std::any_of(result.failures.begin(), result.failures.end(), [](const SearchFailure& f) {
        return std::holds_alternative<SiteFailure>(f);
    });
}

}  // namespace vazoz::cli
