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

// What the file gets for one chapter: title, a blank line, the text and a line end.
Text ChapterRecord(std::string_view title, std::string_view cleanText);
// How that record begins whatever the text: the title and the blank line.
Text ChapterRecordStart(std::string_view title);

}  // namespace vazoz
