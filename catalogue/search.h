// The exact-title search on every site.
#pragma once

#include <functional>
#include <vector>

#include "base/result_table.h"
#include "net/stop.h"
#include "settings/site_settings.h"
#include "sites/site_failure.h"

namespace vazoz {

enum class SearchOutcome {
    kNotFound,     // both pages arrived and neither holds the title: "未找到此小说"
    kFound,        // the grid was shown; zero or more rows were added
    kWordTooLong,  // longer than the cap of search_word.h: nothing was fetched, nothing shown
    kFailed,       // no page that arrived holds the title, and a page did not arrive
};

struct SearchResult {
    SearchOutcome outcome = SearchOutcome::kNotFound;
    // Every page that did not arrive, each site and reason once, in the order they were asked
    // for; a found search has them too when one site failed or a novel page of site B did.
    std::vector<SiteFailure> failures;
};

// Fetches every site's search page and adds one row per hit, site by site in the registry's
// order (site A's single row first, then site B's); a word over the cap is refused before any
// request. The table must have been cleared. `processEvents` runs once between two sites' rows.
SearchResult RunSearch(std::string_view word, ResultTable& table, const SiteSettings& sites,
                       const std::function<void()>& processEvents = {}, StopToken stop = {});

}  // namespace vazoz
