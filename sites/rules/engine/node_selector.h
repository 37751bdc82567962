// The default (jsoup-like) syntax and `@css:` rules, read into XPath steps and a final part.
//
// Default syntax: steps joined by `@`, each `class.NAME`, `id.NAME`, `tag.NAME`, `text.TEXT`,
// `children`, or else a CSS selector; a step may end in a position: `.N`, `.-N`, `!N`, `!N:M`,
// `[N]`, `[N,M]`, `[N:M]` (both ends included), `[N:M:S]`, `[!N]`. The last part is the final one
// when it is `text`, `textNodes`, `ownText`, `html`, `all` or an attribute name.
#pragma once

#include <string_view>

#include "sites/rules/engine/rule_ast.h"

namespace vazoz::rules {

Expected<detail::NodeSelector, RuleError> ParseDefaultSelector(std::string_view rule);

// Whether `part` is one of the final words `text`, `textNodes`, `ownText`, `html`, `all` (ASCII
// case ignored), and which.
bool IsFinalKeyword(std::string_view part, detail::Final& final);

// `rule` is what follows `@css:`: selectors joined by `@`, and a final part as above.
Expected<detail::NodeSelector, RuleError> ParseCssSelector(std::string_view rule);

}  // namespace vazoz::rules
