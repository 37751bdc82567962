// Cutting a novel's book page into its cover address and synopsis, without fetching anything.
#pragma once

#include <string_view>

#include "text/text.h"

namespace vazoz {

struct BookPage {
    Text coverUrl;
    Text synopsis;  // line breaks as "\r\n" on site B; as the page has them on site A
};

// The host of a novel's address: between "http://" and the next "/".
Text NovelHost(std::string_view url);
// Site A's book page (already in GBK) and site B's.
BookPage SiteABookPage(std::string_view page);
BookPage SiteBBookPage(std::string_view page);
// Whether site B's text answer for a cover is its not-found page.
bool IsSiteBNotFoundPage(std::string_view page);

}  // namespace vazoz
