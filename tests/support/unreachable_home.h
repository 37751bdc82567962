// A temporary home whose settings send every host to a port of 127.0.0.1 that refuses every
// connection: the sites as the program meets them when the stand-in has been stopped.
#pragma once

#include <filesystem>

#include "settings/paths.h"
#include "settings/site_settings.h"
#include "tests/support/refusing_port.h"
#include "tests/support/stand_in_home.h"

namespace vazoz::test {

class UnreachableHome : public ScopedHome {
  public:
    UnreachableHome() {
        std::filesystem::create_directories(FsPath(CacheFolder()));
        testsites::WriteSiteSettingsFor(SettingsFile(), Host());
        sites_ = LoadSiteSettings();
    }

    // "127.0.0.1:PORT", as the settings name every host.
    Text Host() const { return port_.Address(""); }
    const SiteSettings& sites() const { return sites_; }

  private:
    RefusingPort port_;
    SiteSettings sites_;
};

}  // namespace vazoz::test
