#include "catalogue/search.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "catalogue/search_word.h"
#include "sites/registry.h"

namespace vazoz {
namespace {

// Adds a page's failure once, in the order the pages were asked for.
void Note(const SiteFailure& failure, std::vector<SiteFailure>& failures) {
    if (std::find(failures.begin(), failures.end(), failure) == failures.end()) {
        failures.push_back(failure);
    }
}

// Appends grid row k with its index, title and author; the caller adds the rest.
void AppendRow(ResultTable& table, int k, const SearchHit& hit) {
    table.AppendGridRow();
    table.SetCellText(k, kIndexColumn, IntToText(k));
    table.SetCellText(k, kTitleColumn, hit.title);
    table.SetCellText(k, kAuthorColumn, hit.author);
}

void SetHidden(ResultTable& table, int k, const SearchHit& hit) {
    table.AppendHiddenItem();
    table.SetHiddenText(k - 1, kUrlColumn, hit.url);
    table.SetHiddenText(k - 1, kSourceColumn, hit.source->Name());
}

// A latest chapter the search page names is written before the hidden item; one that only the
// novel's own page names is written last, once that page has been asked for.
void AddRow(const SearchHit& hit, ResultTable& table, int& k, const StopToken& stop,
            std::vector<SiteFailure>& failures) {
    ++k;
    AppendRow(table, k, hit);
    if (!hit.latestChapterOnNovelPage) {
        table.SetCellText(k, kLatestChapterColumn, hit.latestChapter);
        SetHidden(table, k, hit);
        return;
    }
    SetHidden(table, k, hit);
    // The hit is used as it is, rather than read back from the table, whose writes may reach
    // the window later.
    const Expected<Text, SiteFailure> latest = hit.source->LatestChapter(hit, stop);
    if (!latest) {
        Note(latest.error(), failures);
    }
    table.SetCellText(k, kLatestChapterColumn, latest.value_or(Text()));
}

}  // namespace

SearchResult RunSearch(std::string_view word, ResultTable& table, const SiteSettings& sites,
                       const std::function<void()>& processEvents, StopToken stop) {
    SearchResult result;
    if (!SearchWordFits(word)) {
        result.outcome = SearchOutcome::kWordTooLong;
        return result;
    }
    const std::span<const BookSource* const> sources = AllSources();
    // The search pages are asked for from the last site to the first, as they always have been,
    // so that their failures are named in that order; a page that did not arrive holds no hit.
    std::vector<SearchHits> found(sources.size());
    for (std::size_t i = sources.size(); i-- > 0;) {
        Expected<SearchHits, SiteFailure> hits = sources[i]->Search(word, sites, stop);
        if (hits) {
            found[i] = *std::move(hits);
        } else {
            Note(hits.error(), result.failures);
        }
    }
    if (std::none_of(found.begin(), found.end(),
                     [](const SearchHits& hits) { return hits.holdsTitle; })) {
        result.outcome =
            result.failures.empty() ? SearchOutcome::kNotFound : SearchOutcome::kFailed;
        return result;
    }
    table.SetGridVisible(true);
    int k = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (i > 0 && processEvents) {
            processEvents();
        }
        for (const SearchHit& hit : found[i].hits) {
            AddRow(hit, table, k, stop, result.failures);
        }
    }
    result.outcome = SearchOutcome::kFound;
    return result;
}

}  // namespace vazoz
