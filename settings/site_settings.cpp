#include "settings/site_settings.h"

#include <array>
#include <utility>

#include "settings/ini_file.h"
#include "settings/paths.h"

namespace vazoz {
namespace {

constexpr const char* kSitesSection = "sites";

struct AddressKey {
    const char* section;
    const char* key;
    Text SiteSettings::*field;
    const char* fallback;
};

constexpr std::array<AddressKey, 3> kAddressKeys{{
    {kSitesSection, "update_page", &SiteSettings::updatePage, "http://www.vazoz.com/update.html"},
    {kSitesSection, "connect_check", &SiteSettings::connectCheck, "http://www.baidu.com/"},
    {"about", "contact", &SiteSettings::contact, "vazoz@qq.com"},
}};

}  // namespace

const Text& SiteSettings::Of(const SiteKey& key) const {
    const auto found = sites.find(ToLower(key.key));
    return found == sites.end() ? key.fallback : found->second;
}

void SiteSettings::Set(std::string_view key, Text value) {
    if (value.empty()) {
        sites.erase(ToLower(key));
    } else {
        sites[ToLower(key)] = std::move(value);
    }
}

SiteSettings DefaultSiteSettings() {
    SiteSettings defaults;
    for (const AddressKey& entry : kAddressKeys) {
        defaults.*entry.field = entry.fallback;
    }
    return defaults;
}

SiteSettings LoadSiteSettings(const Text& file) {
    SiteSettings settings = DefaultSiteSettings();
    for (const AddressKey& entry : kAddressKeys) {
        Text value = ReadSetting(file, entry.section, entry.key);
        if (!value.empty()) {
            settings.*entry.field = std::move(value);
        }
    }
    // Each key read as ReadSetting reads it, so that a site's key matches as any other does.
    for (const Text& key : SettingKeys(file, kSitesSection)) {
        if (settings.sites.find(ToLower(key)) == settings.sites.end()) {
            settings.Set(key, ReadSetting(file, kSitesSection, key));
        }
    }
    return settings;
}

SiteSettings LoadSiteSettings() {
    return LoadSiteSettings(SettingsFile());
}

}  // namespace vazoz
