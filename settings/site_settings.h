// Host names and addresses of the sites: read from the [sites] and [about] sections of the
// settings file, with built-in defaults. The program never writes them.
#pragma once

#include "text/text.h"

namespace vazoz {

struct SiteSettings {
    Text ranking;       // ranking pages: http://<ranking>/topallvisit/<n>.html
    Text biquge;        // site A, put in front of its chapter links
    Text lewenSearch;   // site B search: <lewenSearch>/cse/search?q=...
    Text siteSearch;    // site-search of site A: http://<siteSearch>/cse/search?q=...
    Text updatePage;    // the update page address
    Text connectCheck;  // the page of the connection check
    Text contact;       // the address after "邮箱："
};

SiteSettings DefaultSiteSettings();
// The defaults, overridden by every non-empty value of `file`.
SiteSettings LoadSiteSettings(const Text& file);
SiteSettings LoadSiteSettings();  // from SettingsFile()

}  // namespace vazoz
