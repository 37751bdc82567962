// The fixed texts the chapter reader cleans both sites' chapter texts with, byte for byte; each
// site's own texts are in its folder under sites/.
#pragma once

#include "text/text.h"

namespace vazoz::chapter_markers {

// --- Both sites' chapter texts ----------------------------------------------------------------
// The indent of a paragraph: four entities in a row, which become a line break.
inline const Text kParagraphIndent = "&nbsp;&nbsp;&nbsp;&nbsp;";
inline constexpr int kParagraphIndentLimit = 100;
inline const Text kTagStart = "<";
inline const Text kTagEnd = ">";

}  // namespace vazoz::chapter_markers
