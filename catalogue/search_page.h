// Cutting the two sites' search result pages into hits, without fetching anything.
#pragma once

#include <string_view>
#include <vector>

#include "text/text.h"

namespace vazoz {

struct SearchHit {
    Text author;
    Text latestChapter;  // site A's block names it; site B's hits leave it empty
    Text url;            // empty when site B's page has fewer links than hits
};

// The title attribute a hit for `word` carries; a page without it has no hit.
Text TitleAttribute(std::string_view word);

// Site A's single hit: its first block that carries the exact title.
SearchHit SiteAHit(std::string_view pageA, std::string_view word);
// Site B's hits, in page order.
std::vector<SearchHit> SiteBHits(std::string_view pageB, std::string_view word);
// The latest chapter as a novel's own page on site B names it, without its tags.
Text LatestChapterOfNovelPage(std::string_view page);

}  // namespace vazoz
