// Site B ("乐文"): cutting its pages, without fetching anything.
#pragma once

#include <string_view>
#include <vector>

#include "sites/book_source.h"
#include "sites/details_page.h"

namespace vazoz {

// Site B's hits, in page order; their latest chapters are on the novels' own pages.
std::vector<SearchHit> SiteBHits(std::string_view pageB, std::string_view word);
// The latest chapter as a novel's own page on site B names it, without its tags.
Text LatestChapterOfNovelPage(std::string_view page);
// Its book page: the synopsis's indents removed and its breaks as "\r\n".
BookPage SiteBBookPage(std::string_view page);
// Whether site B's text answer for a cover is its not-found page.
bool IsSiteBNotFoundPage(std::string_view page);

}  // namespace vazoz
