// Cleaning a chapter's text, as cut out of its page, into what the novel's file holds.
#pragma once

#include "text/text.h"

namespace vazoz {

// Removes every span from a "<" to the first ">" after it, from the left, in one pass; a "<"
// with no ">" after it stays. The spans are exactly the pieces ExtractAll finds between "<" and
// ">", so this equals removing the first such span once per piece.
Text RemoveTags(std::string_view text);

// In this order: the first 100 paragraph indents (four "&nbsp;" in a row) become line breaks,
// the rest stay; with removeScriptCalls every "readx();" goes; then the tags go.
Text CleanChapterText(std::string_view text, bool removeScriptCalls);

}  // namespace vazoz
