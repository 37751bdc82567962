// Pieces of XPath 1.0 that the CSS and default-syntax translators share.
#pragma once

#include <string>
#include <string_view>

namespace vazoz::rules {

// `text` as an XPath string literal: quoted with ' or ", or built with concat() when it holds both.
std::string XPathLiteral(std::string_view text);

// A predicate body true for an element whose `class` holds the word `name`.
std::string HasClassTest(std::string_view name);

// A predicate body true for an element whose attribute `name` holds the word `word` in its
// whitespace-separated list.
std::string HasWordTest(std::string_view attribute, std::string_view word);

// Whether `name` can stand in XPath as a name test as it is (plain ASCII names); any other name
// is compared with name() instead.
bool IsPlainXPathName(std::string_view name);

// `text` with ASCII letters in lower case (HTML element and attribute names).
std::string AsciiLower(std::string_view text);

}  // namespace vazoz::rules
