// Every piece between two markers, in page order, through the pattern engine.
#pragma once

#include "text/text.h"

namespace vazoz {

// Escapes the pattern characters the markers may hold; "." "^" "$" "|" "\" keep their meaning.
Text EscapeMarker(std::string_view marker);

// Pattern EscapeMarker(start) "([\s\S]*?)" EscapeMarker(end), case-insensitive, all matches.
// `pieces` receives exactly this call's pieces (prefix + piece + suffix); returns their count.
int ExtractAll(std::string_view source, std::string_view startMarker, std::string_view endMarker,
               TextArray& pieces, std::string_view prefix = {}, std::string_view suffix = {});

}  // namespace vazoz
