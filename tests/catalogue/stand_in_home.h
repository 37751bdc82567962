// The loopback stand-in of the sites, started on a free port, with a temporary HOME whose
// settings file sends every host to it. Nothing a test does reaches any other server.
#pragma once

#include <filesystem>

#include "settings/paths.h"
#include "settings/site_settings.h"
#include "tests/support/scratch_folder.h"
#include "testsites/stand_in.h"

namespace vazoz::test {

class StandInHome {
  public:
    explicit StandInHome(testsites::StandInOptions options = {})
        : home_(),
          homeEnv_("HOME", home_.path().string()),
          configEnv_("XDG_CONFIG_HOME", (home_ / ".config").string()),
          standIn_(options) {
        std::filesystem::create_directories(FsPath(CacheFolder()));
        standIn_.WriteSiteSettings(SettingsFile());
        sites_ = LoadSiteSettings();
    }

    testsites::StandIn& standIn() { return standIn_; }
    const SiteSettings& sites() const { return sites_; }
    const ScratchFolder& home() const { return home_; }

  private:
    ScratchFolder home_;
    ScopedEnv homeEnv_;
    ScopedEnv configEnv_;
    testsites::StandIn standIn_;
    SiteSettings sites_;
};

}  // namespace vazoz::test
