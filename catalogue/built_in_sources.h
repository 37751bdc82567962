// The two built-in sites as the lists of sources show them, before the rule sources: the
// command line's `source list` and the sources' window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/site_settings.h"

namespace vazoz {

// A built-in site: its name and the host the site settings give it. Always enabled and
// usable; it can be neither switched off nor removed.
struct BuiltInSource {
    std::string name;  // UTF-8
    std::string host;  // UTF-8
};

// 笔趣阁, then 乐文.
std::vector<BuiltInSource> BuiltInSources(const SiteSettings& sites);
bool IsBuiltInName(std::string_view name);

}  // namespace vazoz
