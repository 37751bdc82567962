// XPath as rule files mean it inside a list item: the item stands in for the document, so that an
// absolute path searches the item and the item itself is among what it can select.
#pragma once

#include <string>
#include <string_view>

namespace vazoz::rules {

// `expression` for evaluation with an element as the context node. Each top-level path (also
// inside a leading parenthesis, and after each top-level `|`) that starts at the root is made to
// start at a parent of the context that has only the context as its child: `//a[1]/b` becomes
// `(self::a[1]|descendant-or-self::node()/a[1])/b`, `/a` becomes `self::a`. Everything else
// stays as written.
std::string XPathForItem(std::string_view expression);

}  // namespace vazoz::rules
