// The cutting routines scraping is built from.
#pragma once

#include "text/text.h"

namespace vazoz {

// Text after the first startMarker up to the next endMarker, letters compared regardless of
// case; empty when either is missing. "#引号" in a marker stands for a double quote.
Text TextBetween(std::string_view source, std::string_view startMarker, std::string_view endMarker,
                 int start = 1, bool caseSensitive = false);

// The value of a header line: what follows its first ":", trimmed.
Text ValueAfterColon(std::string_view line);

// `t` without the span from the first startMarker to the end of the first endMarker at or
// after it; the empty text when startMarker does not occur.
Text RemoveSpan(std::string_view t, std::string_view startMarker, std::string_view endMarker);

}  // namespace vazoz
