// What the final part of a rule takes from an HTML node: its text as jsoup gives it (`@text`,
// `@ownText`, `@textNodes`), its markup (`@html`, `@all`) or an attribute.
#pragma once

#include <libxml/tree.h>

#include <string>
#include <string_view>

namespace vazoz::rules {

// The element's text and its descendants', blanks collapsed to one space, trimmed; a block
// element or <br> separates words; scripts and styles left out.
std::string NodeText(xmlNode* node);

// The text of the element's own text nodes, collapsed and trimmed.
std::string OwnText(xmlNode* node);

// Each own text node of the element, collapsed and trimmed, one per line; empty ones left out.
std::string TextNodeLines(xmlNode* node);

// The node as HTML, itself included; with `dropScripts` its <script> and <style> elements are
// left out.
std::string OuterHtml(xmlNode* node, bool dropScripts);

// The value of attribute `name` (ASCII case ignored), trimmed; empty when absent.
std::string AttributeValue(xmlNode* node, std::string_view name);

// What a node that an XPath expression selected stands for as text: an element its NodeText, an
// attribute its value, a text node its collapsed text.
std::string NodeValue(xmlNode* node);

// Whether a line break (or a space, in NodeText) stands where this element starts and ends.
bool IsBlockElement(const xmlNode* node);

// Whether the element holds no reader's text: script, style, template, and the like.
bool IsHiddenElement(const xmlNode* node);

// `text` without ASCII blanks at either end.
std::string_view TrimAscii(std::string_view text);

}  // namespace vazoz::rules
