// The rule sources of this user as the `source` commands reach them, and the two built-in
// sites beside them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/site_settings.h"
#include "sites/rules/source_store.h"

namespace vazoz::cli {

// The store of <cache folder>/书源/, read; each file or element that cannot be read is said on
// standard error ("书源文件无法读取：<path>（<reason>）") and left as it is.
rules::SourceStore OpenSourceStore();

// A built-in site as `source list` shows it: its name and the host the site settings give it.
struct BuiltInSource {
    std::string name;  // UTF-8
    std::string host;  // UTF-8
};

// Every built-in site, in the order of the search rows.
std::vector<BuiltInSource> BuiltInSources(const SiteSettings& sites);
bool IsBuiltInName(std::string_view name);

}  // namespace vazoz::cli
