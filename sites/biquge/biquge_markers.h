// Site A ("笔趣阁"): the fixed texts its pages are cut with, byte for byte: its search results,
// a novel's own page, its chapter list and its chapters. Runs of spaces are built from their
// counts so that a reader can check them against the pages.
#pragma once

#include <string_view>

#include "text/text.h"

namespace vazoz {

namespace page_markers::search {

// Site A: one result block, from the title attribute to the end of its block.
inline const Text kSiteABlockEnd = "\r\n" + BlankText(52) + "</p>\r\n" + BlankText(80) +
                                   "</div>\r\n" + BlankText(4) + "</div>\r\n</div>";
inline const Text kSiteAAuthorStart = "info-tag-title preBold\">";
inline const Text kSiteAAuthorEnd = "\r\n" + BlankText(68) + "</span>\r\n" + BlankText(52) + "</p>";
inline const Text kSiteALatestStart = "class=\"result-game-item-info-tag-item\" target=\"_blank\">";
inline const Text kSiteALatestEnd = "</a>";

}  // namespace page_markers::search

namespace page_markers::details {

// Site A ("笔趣阁") names both in its page's meta tags.
inline constexpr std::string_view kSiteACoverStart = "<meta property=\"og:image\" content=\"";
inline constexpr std::string_view kSiteACoverEnd = "\"";
inline constexpr std::string_view kSiteASynopsisStart =
    "<meta property=\"og:description\" content=\"";
inline constexpr std::string_view kSiteASynopsisEnd = "\"/>";

}  // namespace page_markers::details

namespace chapter_markers {

inline const Text kSiteAListStart = "</div>\r\n" + BlankText(8) + "<div class=\"box_con\">\r\n" +
                                    BlankText(12) + "<div id=\"list\">\r\n" + BlankText(16) +
                                    "<dl>\r\n" + BlankText(20);
inline const Text kSiteAListEnd =
    BlankText(1) + "</dl>\r\n" + BlankText(12) + "</div>\r\n" + BlankText(8) + "</div>\r";
inline const Text kSiteALinkStart = "href=\"/";
inline const Text kSiteALinkEnd = "\"";
inline const Text kSiteATitleStart = "\">";
inline const Text kSiteATitleEnd = "</a></dd>";
inline const Text kSiteATextStart = "<div id=\"content\">\r\n\t\t\t\t";
inline const Text kSiteATextEnd =
    "<script type=\"text/javascript\" src=\"/js/chaptererror.js\"></script>\r";
// A script call the site puts into every chapter text.
inline const Text kSiteAScriptCall = "readx();";

}  // namespace chapter_markers

}  // namespace vazoz
