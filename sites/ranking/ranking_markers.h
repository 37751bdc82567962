// The fixed texts the catalogue cuts the ranking site's list pages with, byte for byte.
#pragma once

#include <string_view>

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

}  // namespace vazoz::page_markers
