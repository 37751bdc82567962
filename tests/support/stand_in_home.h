// Temporary homes for tests. A ScopedHome points HOME and XDG_CONFIG_HOME into a scratch folder
// for its lifetime; a StandInHome also starts the loopback stand-in of the sites on a free port
// and writes a settings file that sends every host to it, so that nothing a test does reaches
// any other server.
#pragma once

#include <filesystem>

#include "settings/paths.h"
#include "settings/site_settings.h"
#include "tests/support/scratch_folder.h"
#include "testsites/stand_in.h"

namespace vazoz::test {

class ScopedHome {
  public:
    ScopedHome()
        : homeEnv_("HOME", folder_.path().string()),
          configEnv_("XDG_CONFIG_HOME", (folder_ / ".config").string()) {}

    const std::filesystem::path& path() const { return folder_.path(); }

  private:
    // Declared first: the folder outlives the variables that point into it.
    ScratchFolder folder_;
    ScopedEnv homeEnv_;
    ScopedEnv configEnv_;
};

class StandInHome : public ScopedHome {
  public:
    explicit StandInHome(testsites::StandInOptions options = {}) : standIn_(options) {
        std::filesystem::create_directories(FsPath(CacheFolder()));
        standIn_.WriteSiteSettings(SettingsFile());
        sites_ = LoadSiteSettings();
    }

    testsites::StandIn& standIn() { return standIn_; }
    // The site settings as the program reads them from this home's settings file.
    const SiteSettings& sites() const { return sites_; }

  private:
    testsites::StandIn standIn_;
    SiteSettings sites_;
};

}  // namespace vazoz::test
