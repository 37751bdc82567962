// A generated listing page the size of a real one: GBK HTML with Chinese titles, authors,
// chapter names and synopsis text, CR LF line ends.
#pragma once

#include <cstddef>

#include "text/text.h"

namespace vazoz::bench {

// "最新章节：" in GBK; the page holds it once, in its footer.
inline constexpr std::string_view kLatestChapter = "\xD7\xEE\xD0\xC2\xD5\xC2\xBD\xDA\xA3\xBA";

// At least `bytes` long; the same bytes on every call.
Text MakeGbkPage(std::size_t bytes);

}  // namespace vazoz::bench
