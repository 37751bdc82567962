// Site B ("乐文"): the fixed texts its pages are cut with, byte for byte: its search results,
// a novel's own page, its chapter list and its chapters. Runs of spaces are built from their
// counts so that a reader can check them against the pages.
#pragma once

#include <string_view>

#include "text/text.h"

namespace vazoz {

namespace page_markers::search {

// Site B: one piece per hit, from the title attribute to the end of the author line. It ends
// with a carriage return and no line feed.
inline const Text kSiteBPieceEnd = "\r\n" + BlankText(68) + "</span>\r";
inline constexpr std::string_view kPieceSeparator = "|分割|";  // UTF-8; see Gbk()
inline const Text kSiteBAuthorStart = "<span class=\"result-game-item-info-tag-title preBold\">";

// Site B's own novel page: the latest chapter follows this label, up to "</a>".
inline constexpr std::string_view kLatestChapterLabel = "最新章节：";  // UTF-8; see Gbk()
inline const Text kLatestChapterEnd = "</a>";

// Site B links are stored with the second host name of that site.
inline const Text kOldSiteBName = "lewenwu";
inline const Text kNewSiteBName = "45xs";

}  // namespace page_markers::search

namespace page_markers::details {

// Site B ("乐文") has them in the page body.
inline constexpr std::string_view kSiteBCoverStart =
    "<div class=\"pic\">\r\n\t\t\t\t\t\t<img src=\"";
inline constexpr std::string_view kSiteBCoverEnd = "\" alt=";
inline constexpr std::string_view kSiteBSynopsisStart =
    "<div class=\"intro\" style=\"text-indent:2em;\">";
inline constexpr std::string_view kSiteBSynopsisEnd = "</div> ";
// Site B answers a missing address with an ordinary page holding this sentence.
inline constexpr std::string_view kSiteBNotFound =
    "对不起，你访问的页面可能不存在，你可以点击返回首页";  // UTF-8; see Gbk()
// Removed from site B's synopsis, and turned into line breaks.
inline constexpr std::string_view kIndent = "&nbsp;&nbsp;&nbsp;&nbsp;";
inline constexpr std::string_view kBreak = "<br />";

}  // namespace page_markers::details

namespace chapter_markers {

inline const Text kSiteBListStart = "<ul class=\"chapterlist\">\r";
inline const Text kSiteBListEnd = "</ul>";
inline const Text kSiteBLinkStart = "href=\"";
inline const Text kSiteBLinkEnd = "\"";
inline const Text kSiteBTitleStart = "blank\">";
inline const Text kSiteBTitleEnd = "</a>";
inline const Text kSiteBTextStart = "<!--go-->";
inline const Text kSiteBTextEnd = "<!--over-->";

}  // namespace chapter_markers

}  // namespace vazoz
