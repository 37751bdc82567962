// A chapter's text: its HTML as lines, and the lines as the paragraphs books are made of.
#pragma once

#include <libxml/tree.h>

#include <string>
#include <string_view>

namespace vazoz::rules {

// The lines `node` shows, joined by "\n": the end of a block element and <br> break a line, a
// line break in the text stays one, entities are decoded (a no-break space becomes a space), and
// scripts, styles and the like are left out.
std::string HtmlLines(xmlNode* node);

// Each line of `text` ("\n", "\r\n" or "\r") trimmed of ASCII blanks, U+3000 and U+00A0, the
// empty ones dropped, every other one indented with two U+3000 and ended with CRLF.
std::string Paragraphs(std::string_view text);

}  // namespace vazoz::rules
