// CSS selectors translated to XPath 1.0, so that one engine (libxml2's) evaluates every syntax.
//
// Supported: groups (`,`), the combinators descendant, `>`, `+`, `~`; type and `*`, `#id`,
// `.class`, attribute selectors `[a]`, `=`, `^=`, `$=`, `*=`, `~=`, `|=` (with an ` i` flag for
// ASCII case); `:first-child`, `:last-child`, `:only-child`, `:nth-child()`, `:nth-last-child()`,
// `:first-of-type`, `:last-of-type`, `:nth-of-type()`, `:not()`, `:has()`, `:contains()`,
// `:containsOwn()`, `:empty`, `:root` and jsoup's `:eq()`, `:lt()`, `:gt()`.
#pragma once

#include <string>
#include <string_view>

#include "sites/rules/engine/rule_error.h"

namespace vazoz::rules {

// An XPath expression relative to its context node that selects what `css` selects from it,
// the context itself included (as jsoup's select does).
Expected<std::string, RuleError> CssToXPath(std::string_view css);

}  // namespace vazoz::rules
