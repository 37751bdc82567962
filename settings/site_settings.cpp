#include "settings/site_settings.h"

#include <array>
#include <utility>

#include "settings/ini_file.h"
#include "settings/paths.h"

namespace vazoz {
namespace {

struct SiteKey {
    const char* section;
    const char* key;
    Text SiteSettings::*field;
    const char* fallback;
};

constexpr std::array<SiteKey, 7> kSiteKeys{{
    {"sites", "ranking", &SiteSettings::ranking, "www.quanshuwang.com"},
    {"sites", "biquge", &SiteSettings::biquge, "www.biquge.com.tw"},
    {"sites", "lewen_search", &SiteSettings::lewenSearch, "zhannei.baidu.com"},
    {"sites", "site_search", &SiteSettings::siteSearch, "zhannei.baidu.com"},
    {"sites", "update_page", &SiteSettings::updatePage, "http://www.vazoz.com/update.html"},
    {"sites", "connect_check", &SiteSettings::connectCheck, "http://www.baidu.com/"},
    {"about", "contact", &SiteSettings::contact, "vazoz@qq.com"},
}};

}  // namespace

SiteSettings DefaultSiteSettings() {
    SiteSettings defaults;
    for (const SiteKey& entry : kSiteKeys) {
        defaults.*entry.field = entry.fallback;
    }
    return defaults;
}

SiteSettings LoadSiteSettings(const Text& file) {
    SiteSettings settings = DefaultSiteSettings();
    for (const SiteKey& entry : kSiteKeys) {
        Text value = ReadSetting(file, entry.section, entry.key);
        if (!value.empty()) {
            settings.*entry.field = std::move(value);
        }
    }
    return settings;
}

SiteSettings LoadSiteSettings() {
    return LoadSiteSettings(SettingsFile());
}

}  // namespace vazoz
