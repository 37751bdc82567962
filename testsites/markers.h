// The fixed texts the program cuts the sites' pages with, in UTF-8, each built once here from
// the counts of its runs of spaces and tabs, so that the pages and the tests share them and a
// reader can count them. GBK pages carry them converted; their ASCII bytes do not change.
#pragma once

#include <string>

#include "text/text.h"

namespace vazoz::testsites::markers {

// The stand-in writes its pages with the same run builder the program's markers use.
using vazoz::BlankText;

// --- The ranking site ------------------------------------------------------------------------
inline const std::string kPageCountStart = "class=\"last\">";
inline const std::string kPageCountEnd = "</a><kbd>";
inline const std::string kRankingLinkStart = "<div class=\"pic\"><a target=\"_blank\" href=\"";
inline const std::string kRankingTitleStart = ".jpg\" alt=\"";
inline const std::string kQuote = "\"";
inline const std::string kRankingBlockStart = "</a></h2> <span";
inline const std::string kRankingBlockEnd = "/a></li></div>";

// --- The search services (both sites use the same result layout) -----------------------------
inline const std::string kSiteABlockEnd = "\r\n" + BlankText(52) + "</p>\r\n" + BlankText(80) +
                                          "</div>\r\n" + BlankText(4) + "</div>\r\n</div>";
inline const std::string kSiteAAuthorStart = "info-tag-title preBold\">";
inline const std::string kSiteAAuthorEnd =
    "\r\n" + BlankText(68) + "</span>\r\n" + BlankText(52) + "</p>";
inline const std::string kAuthorFiller =
    "</span>\r\n" + BlankText(60) + "<span>\r\n" + BlankText(76);
inline const std::string kSiteALatestStart =
    "class=\"result-game-item-info-tag-item\" target=\"_blank\">";
inline const std::string kLinkEnd = "</a>";
inline const std::string kLinkStart = "<a cpos=\"title\" href=\"";
inline const std::string kLinkEndBeforeWord = "\" title=\"";
inline const std::string kSiteBPieceEnd = "\r\n" + BlankText(68) + "</span>\r";
inline const std::string kPieceSeparator = "|分割|";
inline const std::string kSiteBAuthorStart =
    "<span class=\"result-game-item-info-tag-title preBold\">";
inline const std::string kLatestChapterLabel = "最新章节：";
inline const std::string kAuthorLabel = "作者：";

// --- Book pages ------------------------------------------------------------------------------
inline const std::string kSiteACoverStart = "<meta property=\"og:image\" content=\"";
inline const std::string kSiteASynopsisStart = "<meta property=\"og:description\" content=\"";
inline const std::string kSiteASynopsisEnd = "\"/>";
inline const std::string kSiteBCoverStart =
    "<div class=\"pic\">\r\n" + std::string(6, '\t') + "<img src=\"";
inline const std::string kSiteBCoverEnd = "\" alt=";
inline const std::string kSiteBSynopsisStart = "<div class=\"intro\" style=\"text-indent:2em;\">";
inline const std::string kSiteBSynopsisEnd = "</div> ";
inline const std::string kNotFoundText = "对不起，你访问的页面可能不存在，你可以点击返回首页";
inline const std::string kHostStart = "http://";
inline const std::string kHostEnd = "/";

// --- Chapter lists and chapter texts ---------------------------------------------------------
inline const std::string kSiteAListStart =
    "</div>\r\n" + BlankText(8) + "<div class=\"box_con\">\r\n" + BlankText(12) +
    "<div id=\"list\">\r\n" + BlankText(16) + "<dl>\r\n" + BlankText(20);
inline const std::string kSiteAListEnd =
    BlankText(1) + "</dl>\r\n" + BlankText(12) + "</div>\r\n" + BlankText(8) + "</div>\r";
inline const std::string kSiteAChapterLinkStart = "href=\"/";
inline const std::string kSiteAChapterTitleStart = "\">";
inline const std::string kSiteAChapterTitleEnd = "</a></dd>";
inline const std::string kSiteATextStart = "<div id=\"content\">\r\n" + std::string(4, '\t');
inline const std::string kSiteATextEnd =
    "<script type=\"text/javascript\" src=\"/js/chaptererror.js\"></script>\r";
inline const std::string kReadx = "readx();";

inline const std::string kSiteBListStart = "<ul class=\"chapterlist\">\r";
inline const std::string kSiteBListEnd = "</ul>";
inline const std::string kSiteBChapterLinkStart = "href=\"";
inline const std::string kSiteBChapterTitleStart = "blank\">";
inline const std::string kSiteBTextStart = "<!--go-->";
inline const std::string kSiteBTextEnd = "<!--over-->";

inline const std::string kNbspRun = "&nbsp;&nbsp;&nbsp;&nbsp;";
inline const std::string kBreak = "<br />";

// --- The update page -------------------------------------------------------------------------
inline const std::string kParagraphStart = "<p>";
inline const std::string kParagraphEnd = "</p>";
inline const std::string kLineBreakWord = "#换行符";

}  // namespace vazoz::testsites::markers
