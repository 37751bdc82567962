// The exact-title search on both novel sites.
#pragma once

#include <functional>

#include "base/result_table.h"
#include "net/stop.h"
#include "settings/site_settings.h"

namespace vazoz {

enum class SearchOutcome {
    kNotFound,     // neither page holds the title: the caller shows "未找到此小说"
    kFound,        // the grid was shown; zero or more rows were added
    kWordTooLong,  // longer than the cap of search_word.h: nothing was fetched, nothing shown
};

Text SiteBSearchUrl(const SiteSettings& sites, std::string_view word);
Text SiteASearchUrl(const SiteSettings& sites, std::string_view word);

// Fetches both search pages and adds one row per exact hit: site A's single row first, then
// site B's; a word over the cap is refused before any request. The table must have been cleared.
// `processEvents` runs once between the sites.
SearchOutcome RunSearch(std::string_view word, ResultTable& table, const SiteSettings& sites,
                        const std::function<void()>& processEvents = {}, StopToken stop = {});

}  // namespace vazoz
