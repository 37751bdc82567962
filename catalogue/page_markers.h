// The fixed texts the catalogue cuts the sites' pages with, byte for byte, one namespace per
// page kind: the ranking list, both sites' search results, and a novel's own page. Runs of
// spaces are built from their counts so that a reader can check them against the pages.
#pragma once

#include <string_view>

#include "text/text.h"

namespace vazoz::page_markers {

// --- The ranking site's list pages -------------------------------------------------------------
namespace ranking {

// The number of pages, on every page.
inline constexpr std::string_view kPageCountStart = "class=\"last\">";
inline constexpr std::string_view kPageCountEnd = "</a><kbd>";
// One entry: its link and title run up to the next quote.
inline constexpr std::string_view kLinkStart = "<div class=\"pic\"><a target=\"_blank\" href=\"";
inline constexpr std::string_view kTitleStart = ".jpg\" alt=\"";
inline constexpr std::string_view kQuote = "\"";
// One entry's block, and the texts between the tags inside it.
inline constexpr std::string_view kBlockStart = "</a></h2> <span";
inline constexpr std::string_view kBlockEnd = "/a></li></div>";
inline constexpr std::string_view kTextStart = ">";
inline constexpr std::string_view kTextEnd = "<";

}  // namespace ranking

// --- Both sites' search results ----------------------------------------------------------------
namespace search {

// Site A: one result block, from the title attribute to the end of its block.
inline const Text kSiteABlockEnd = "\r\n" + BlankText(52) + "</p>\r\n" + BlankText(80) +
                                   "</div>\r\n" + BlankText(4) + "</div>\r\n</div>";
inline const Text kSiteAAuthorStart = "info-tag-title preBold\">";
inline const Text kSiteAAuthorEnd = "\r\n" + BlankText(68) + "</span>\r\n" + BlankText(52) + "</p>";
inline const Text kSiteALatestStart = "class=\"result-game-item-info-tag-item\" target=\"_blank\">";
inline const Text kSiteALatestEnd = "</a>";

// Between the author label and the name, removed from every author text.
inline const Text kAuthorFiller = "</span>\r\n" + BlankText(60) + "<span>\r\n" + BlankText(76);

// The link of a hit on both sites; its end holds the word ("\" title=\"" + word).
inline const Text kLinkStart = "<a cpos=\"title\" href=\"";
inline const Text kLinkEndBeforeWord = "\" title=\"";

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

}  // namespace search

// --- A novel's own page: cover and synopsis --------------------------------------------------
namespace details {

// Site A ("笔趣阁") names both in its page's meta tags.
inline constexpr std::string_view kSiteACoverStart = "<meta property=\"og:image\" content=\"";
inline constexpr std::string_view kSiteACoverEnd = "\"";
inline constexpr std::string_view kSiteASynopsisStart =
    "<meta property=\"og:description\" content=\"";
inline constexpr std::string_view kSiteASynopsisEnd = "\"/>";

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

}  // namespace details

}  // namespace vazoz::page_markers
