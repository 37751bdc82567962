// Whether a rule (or an address template) needs a script engine or a browser. Neither is ever
// run here: a field that needs one cannot be read, and its source says so.
#pragma once

#include <string_view>

namespace vazoz::rules {

// True when `rule` holds JavaScript (`<js>…</js>`, `@js:`, `java.` calls, a `{{…}}` that is not
// `key`, `page` or a marked rule such as `$.x` or `@@class.x`) or asks for a webView.
bool HoldsScript(std::string_view rule);

// True when the inside of a `{{…}}` is a script expression: not `key` or `page`, and not a rule
// that carries its syntax's mark (`$.x`, `@@class.x`, `@css:…`, `//…`).
bool TemplateIsScript(std::string_view inner);

// Why `rule` cannot run, as a short text for a person ("JavaScript", "webView"); empty when it
// holds no script.
std::string_view ScriptReason(std::string_view rule);

}  // namespace vazoz::rules
