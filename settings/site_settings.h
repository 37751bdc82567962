// Host names and addresses of the sites: read from the [sites] and [about] sections of the
// settings file, with built-in defaults. The program never writes them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "text/text.h"

namespace vazoz {

// A key of the [sites] section that names a site's host or address, and its built-in value.
// Each site declares its own keys in its own folder.
struct SiteKey {
    std::string_view key;
    Text fallback;
};

struct SiteSettings {
    Text updatePage;    // the update page address
    Text connectCheck;  // the page of the connection check
    Text contact;       // the address after "邮箱："
    // The non-empty values of the [sites] section, by key in lower case.
    std::map<std::string, Text, std::less<>> sites;

    // The value of `key` in the [sites] section, or its built-in value.
    const Text& Of(const SiteKey& key) const;
    // Sets the value `key` reads as, as a non-empty line of the file would.
    void Set(std::string_view key, Text value);
};

SiteSettings DefaultSiteSettings();
// The defaults, overridden by every non-empty value of `file`.
SiteSettings LoadSiteSettings(const Text& file);
SiteSettings LoadSiteSettings();  // from SettingsFile()

}  // namespace vazoz
