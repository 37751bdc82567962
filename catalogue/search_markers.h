// The fixed texts the search cuts both sites' result pages with. The runs of spaces are built
// from their counts so that a reader can check them against the pages.
#pragma once

#include <string_view>

#include "text/text.h"

namespace vazoz::search_markers {

inline Text Spaces(int n) {
    return Text(static_cast<std::size_t>(n), ' ');
}

// Site A: one result block, from the title attribute to the end of its block.
inline const Text kSiteABlockEnd =
    "\r\n" + Spaces(52) + "</p>\r\n" + Spaces(80) + "</div>\r\n" + Spaces(4) + "</div>\r\n</div>";
inline const Text kSiteAAuthorStart = "info-tag-title preBold\">";
inline const Text kSiteAAuthorEnd = "\r\n" + Spaces(68) + "</span>\r\n" + Spaces(52) + "</p>";
inline const Text kSiteALatestStart = "class=\"result-game-item-info-tag-item\" target=\"_blank\">";
inline const Text kSiteALatestEnd = "</a>";

// Between the author label and the name, removed from every author text.
inline const Text kAuthorFiller = "</span>\r\n" + Spaces(60) + "<span>\r\n" + Spaces(76);

// The link of a hit on both sites; its end holds the word ("\" title=\"" + word).
inline const Text kLinkStart = "<a cpos=\"title\" href=\"";
inline const Text kLinkEndBeforeWord = "\" title=\"";

// Site B: one piece per hit, from the title attribute to the end of the author line. It ends
// with a carriage return and no line feed.
inline const Text kSiteBPieceEnd = "\r\n" + Spaces(68) + "</span>\r";
inline constexpr std::string_view kPieceSeparator = "|分割|";  // UTF-8; see Gbk()
inline const Text kSiteBAuthorStart = "<span class=\"result-game-item-info-tag-title preBold\">";

// Site B's own novel page: the latest chapter follows this label, up to "</a>".
inline constexpr std::string_view kLatestChapterLabel = "最新章节：";  // UTF-8; see Gbk()
inline const Text kLatestChapterEnd = "</a>";

// Site B links are stored with the second host name of that site.
inline const Text kOldSiteBName = "lewenwu";
inline const Text kNewSiteBName = "45xs";

}  // namespace vazoz::search_markers
