// A chapter as a text book holds it.
#pragma once

#include <string_view>

#include "text/text.h"

namespace vazoz {

// What the file gets for one chapter: title, a blank line, the text and a line end.
Text ChapterRecord(std::string_view title, std::string_view cleanText);
// How that record begins whatever the text: the title and the blank line.
Text ChapterRecordStart(std::string_view title);

}  // namespace vazoz
