// The fixed texts the chapter reader cuts both sites' pages with, byte for byte. Runs of spaces
// are built from their counts so that a reader can count them.
#pragma once

#include "text/text.h"

namespace vazoz::chapter_markers {

// --- Site A ("笔趣阁") ------------------------------------------------------------------------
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

// --- Site B ("乐文") --------------------------------------------------------------------------
inline const Text kSiteBListStart = "<ul class=\"chapterlist\">\r";
inline const Text kSiteBListEnd = "</ul>";
inline const Text kSiteBLinkStart = "href=\"";
inline const Text kSiteBLinkEnd = "\"";
inline const Text kSiteBTitleStart = "blank\">";
inline const Text kSiteBTitleEnd = "</a>";
inline const Text kSiteBTextStart = "<!--go-->";
inline const Text kSiteBTextEnd = "<!--over-->";

// --- Both sites' chapter texts ----------------------------------------------------------------
// The indent of a paragraph: four entities in a row, which become a line break.
inline const Text kParagraphIndent = "&nbsp;&nbsp;&nbsp;&nbsp;";
inline constexpr int kParagraphIndentLimit = 100;
inline const Text kTagStart = "<";
inline const Text kTagEnd = ">";

}  // namespace vazoz::chapter_markers
