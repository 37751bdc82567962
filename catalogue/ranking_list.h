// The all-time ranking list of the ranking site, page after page, into the result table.
#pragma once

#include <functional>
#include <optional>

#include "base/result_table.h"
#include "base/run_control.h"
#include "settings/site_settings.h"
#include "sites/site_failure.h"

namespace vazoz {

// The body of the ranking thread. Checks `control` before each page fetch and each row, so a
// pause holds it between rows and a stop ends it without another write. `maxPages` > 0 stops
// after that page. `rowComplete(k)` is called after row k has been written in full. A page that
// does not arrive ends the run there, its rows before it kept: the result says which and why
// (nullopt when the run came to its end or was stopped).
std::optional<SiteFailure> FetchRankingList(ResultTable& table, RunControl& control,
                                            const SiteSettings& sites, int maxPages = 0,
                                            const std::function<void(int row)>& rowComplete = {});

}  // namespace vazoz
