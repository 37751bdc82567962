// The fixed texts the catalogue cuts both sites' search results with, byte for byte; each site's
// own texts are in its folder under sites/.
#pragma once

#include <string_view>

#include "text/text.h"

namespace vazoz::page_markers::search {

// Between the author label and the name, removed from every author text.
inline const Text kAuthorFiller = "</span>\r\n" + BlankText(60) + "<span>\r\n" + BlankText(76);

// The link of a hit on both sites; its end holds the word ("\" title=\"" + word).
inline const Text kLinkStart = "<a cpos=\"title\" href=\"";
inline const Text kLinkEndBeforeWord = "\" title=\"";

}  // namespace vazoz::page_markers::search
