// Generated GBK text the size of real pages: a listing page (HTML with Chinese titles,
// authors, chapter names and synopsis text) and a chapter's text, CR LF line ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/text.h"

namespace vazoz::bench {

// "最新章节：" in GBK; the page holds it once, in its footer.
inline constexpr std::string_view kLatestChapter = "\xD7\xEE\xD0\xC2\xD5\xC2\xBD\xDA\xA3\xBA";

// At least `bytes` long; the same bytes on every call.
Text MakeGbkPage(std::size_t bytes);

// A chapter's text as the download hands it to a book: indented paragraphs of Chinese
// sentences, an empty line between them, at least `bytes` long; the same text for the same
// `chapter`, and a different one for another.
Text MakeChapterText(std::size_t bytes, std::uint32_t chapter);

}  // namespace vazoz::bench
