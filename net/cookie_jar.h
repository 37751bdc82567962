// A cookie jar carried by the caller as a plain "name=value; name=value" text.
#pragma once

#include "text/text.h"

namespace vazoz {

// Folds `received` into `jar`; both lose their spaces. Returns the new jar (also left in `jar`).
Text MergeCookies(Text& jar, Text& received);
Text CookieName(std::string_view entry);
bool HasCookieName(const TextArray& entries, std::string_view name);
Text RemoveDuplicateEntries(std::string_view text, std::string_view separator);
// 1-based index of the first element equal to `entry`, or -1.
int FindEntry(const TextArray& list, std::string_view entry);

}  // namespace vazoz
