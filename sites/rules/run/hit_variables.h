// What the search rules put for each hit, kept by source and book address until a download of
// that novel begins with them: a search and the download of one of its rows are calls of their
// own, and a row names its novel by source and address alone. The latest hits of the process
// are kept, a bounded number of them.
#pragma once

#include <string_view>

#include "sites/rules/engine/rule_eval.h"

namespace vazoz::rules {

// Keeps `variables` (none: forgets) as those of the hit at `bookUrl` of the source known by
// `sourceUrl`, in place of an earlier hit's of the same novel.
void RememberHitVariables(std::string_view sourceUrl, std::string_view bookUrl,
                          const Variables& variables);
// The variables of that hit; none when it was not searched lately.
Variables HitVariablesOf(std::string_view sourceUrl, std::string_view bookUrl);

}  // namespace vazoz::rules
