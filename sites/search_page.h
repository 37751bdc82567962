// What both of the program's own sites' search result pages share, without fetching anything.
#pragma once

#include <string_view>

#include "text/text.h"

namespace vazoz {

// The title attribute a hit for `word` carries; a page without it has no hit.
Text TitleAttribute(std::string_view word);
// The author between `start` and `end` of `source`, without the filler after the author label.
Text SearchAuthor(std::string_view source, std::string_view start, std::string_view end);
// The search service's query for `word`, asked with the site's own session.
Text SearchQuery(std::string_view word, std::string_view sessionId);

}  // namespace vazoz
