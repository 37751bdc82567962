#include "catalogue/built_in_sources.h"

#include <algorithm>
#include <iterator>

#include "catalogue/site_names.h"
#include "net/encoding.h"

namespace vazoz {
namespace {

struct BuiltInSite {
    const Text& (*name)();
    Text SiteSettings::*host;  // the setting that names the site's host
};

constexpr BuiltInSite kBuiltInSites[] = {
    {SiteAName, &SiteSettings::biquge},
    {SiteBName, &SiteSettings::lewenSearch},
};

}  // namespace

std::vector<BuiltInSource> BuiltInSources(const SiteSettings& sites) {
    std::vector<BuiltInSource> builtIns;
    for (const BuiltInSite& site : kBuiltInSites) {
        builtIns.push_back({GbkToUtf8(site.name()), GbkToUtf8(sites.*site.host)});
    }
    return builtIns;
}

bool IsBuiltInName(std::string_view name) {
    return std::any_of(std::begin(kBuiltInSites), std::end(kBuiltInSites),
                       [name](const BuiltInSite& site) { return GbkToUtf8(site.name()) == name; });
}

}  // namespace vazoz
