// The one search over every source in use: the program's own sites and the rule sources alike,
// each asked through its BookSource on one bounded pool of worker threads, so that a thousand
// sources cost as many threads as the limit allows and no more. The window and both terminal
// commands call it; none of them knows which kind a source is.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "base/result_table.h"
#include "net/stop.h"
#include "settings/site_settings.h"
#include "settings/source_search_settings.h"
#include "sites/book_source.h"
#include "sites/registry.h"

namespace vazoz {

enum class SearchOutcome {
    kNotFound,     // every page arrived and none holds the title: "未找到此小说"
    kFound,        // a source's page holds the title; zero or more rows were told
    kWordTooLong,  // longer than the cap of search_word.h: nothing was fetched, nothing told
    kFailed,       // no page that arrived holds the title, and a source failed
};

// The sources one search asks, from the snapshot it holds to its end. The rows of the first
// `inOrder` (the program's own sites) come first, in their order and whole; then each other
// source's rows as its search ends.
struct SearchScope {
    SourceSnapshot snapshot;
    std::vector<const BookSource*> sources;
    std::size_t inOrder = 0;
    std::size_t skipped = 0;  // sources marked 失效 that were left out
};

// Every enabled source of `snapshot`, in its order; those marked 失效 only with `withBroken`.
SearchScope EverySource(SourceSnapshot snapshot, bool withBroken = false);
// That source alone, whether switched off or marked or not.
SearchScope OneSource(const SourceRef& source);

struct SearchResult {
    SearchOutcome outcome = SearchOutcome::kNotFound;
    // Every failure told, in the order told: the program's own sites' search pages from the
    // last site to the first (as they are asked), then their novel pages, then the others as
    // their searches end; each failure once.
    std::vector<SearchFailure> failures;
    int rows = 0;
    std::size_t skipped = 0;  // the scope's sources marked 失效 that were left out
};

// What a search tells as it goes: one call at a time, on one of the search's threads.
class SearchSink {
  public:
    virtual ~SearchSink() = default;
    // The rows of a source whose page holds the title (none or several), numbered on from the
    // rows told before; `place` is the source's place in the scope.
    virtual void Rows(std::size_t place, std::span<const ResultRow> rows) = 0;
    virtual void Failed(const SearchFailure& failure) = 0;
    // Once, when the rows and failures of the scope's first `inOrder` sources have been told
    // (at once when there are none), before any other source's.
    virtual void LeadingTold() {}
};

// Asks every source of `scope` that can be asked `word` (the core's text, whole), at most
// `inFlight` at once, each worker taking the next source in order. A word over the cap is
// refused before any request. Nothing is told of a search a stop request ended. Returns when
// every search has ended.
SearchResult SearchSources(const SearchScope& scope, std::string_view word,
                           const SiteSettings& sites, SearchSink& sink,
                           int inFlight = kDefaultSourcesInFlight, StopToken stop = {});

// Writes the rows told into a result table that was cleared, showing its grid once a page holds
// the title.
class TableSearchSink : public SearchSink {
  public:
    explicit TableSearchSink(ResultTable& table) : table_(table) {}
    void Rows(std::size_t place, std::span<const ResultRow> rows) override;
    void Failed(const SearchFailure&) override {}

  private:
    ResultTable& table_;
};

// The search of every source in use, its rows into `table`.
SearchResult RunSearch(std::string_view word, ResultTable& table, const SiteSettings& sites,
                       StopToken stop = {});

}  // namespace vazoz
