// Every piece between two markers, in page order, through the pattern engine.
#pragma once

#include "text/text.h"

namespace vazoz {

// Escapes the pattern characters the markers may hold; "." "^" "$" "|" "\" keep their meaning.
Text EscapeMarker(std::string_view marker);

// Pattern EscapeMarker(start) "([\s\S]*?)" EscapeMarker(end), case-insensitive, all matches.
// `pieces` receives exactly this call's pieces (prefix + piece + suffix); returns their count.
// Markers without pattern characters are searched for as Find searches, in one pass however
// long they are; the pattern engine runs only for the others.
int ExtractAll(std::string_view source, std::string_view startMarker, std::string_view endMarker,
               TextArray& pieces, std::string_view prefix = {}, std::string_view suffix = {});

// The same pieces always through the pattern engine, whose time grows with the subject's length
// times the start marker's: what ExtractAll does with markers that hold pattern characters.
int ExtractAllByPattern(std::string_view source, std::string_view startMarker,
                        std::string_view endMarker, TextArray& pieces, std::string_view prefix = {},
                        std::string_view suffix = {});

}  // namespace vazoz
