// What a rule's script calls that is not provided here: a web view, a browser, a login, a
// file, a Java class, or a helper the binding does not have. Read from the text alone, before
// anything runs, so that a source can say which field keeps it from use and why.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vazoz::rules {

// The first thing `text` (a rule, a URL template or a jsLib) calls or names that scripts do not
// have here, as written ("java.webView", "java.lang", "Packages", "source.getLoginInfo"), or
// "webView" for a URL that asks for one; nothing when all of it can run.
std::optional<std::string> ScriptBlocker(std::string_view text);

}  // namespace vazoz::rules
