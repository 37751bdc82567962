// What a download reads besides the result table: the site hosts, the settings file and the
// clock of the log's time stamps.
#pragma once

#include <functional>

#include "download/time_text.h"
#include "settings/site_settings.h"

namespace vazoz {

struct DownloadEnvironment {
    SiteSettings sites;
    Text settingsFile;                         // where the folder and chapter-lines keys live
    std::function<DateTime()> now = LocalNow;  // the clock of the log's time stamps
    Text folderOverride;                       // when not empty, used instead of the setting
};

}  // namespace vazoz
