// Site A ("笔趣阁"): cutting its pages, without fetching anything.
#pragma once

#include <string_view>

#include "sites/book_source.h"
#include "sites/details_page.h"

namespace vazoz {

// Site A's single hit: its first block that carries the exact title.
SearchHit SiteAHit(std::string_view pageA, std::string_view word);
// Its book page (already in GBK): both texts from the page's meta tags, the synopsis's line
// breaks as the page has them.
BookPage SiteABookPage(std::string_view page);

}  // namespace vazoz
