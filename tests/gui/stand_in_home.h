// A temporary home for a window test: HOME and XDG_CONFIG_HOME point into it for the test's
// lifetime, and its settings file sends every host to a loopback stand-in started here.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "settings/paths.h"
#include "testsites/stand_in.h"

namespace vazoz::test {

class ScopedHome {
  public:
    ScopedHome() : oldHome_(qgetenv("HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", dir_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir_.path() + QStringLiteral("/.config")).toUtf8());
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;
    ~ScopedHome() {
        qputenv("HOME", oldHome_);
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    }

    std::filesystem::path Path() const { return dir_.path().toStdString(); }

  private:
    QTemporaryDir dir_;
    QByteArray oldHome_;
    QByteArray oldConfig_;
};

class StandInHome : public ScopedHome {
  public:
    explicit StandInHome(testsites::StandInOptions options = {})
        : sites_(std::make_unique<testsites::StandIn>(options)) {
        std::filesystem::create_directories(FsPath(CacheFolder()));
        sites_->WriteSiteSettings(SettingsFile());
    }

    testsites::StandIn& Sites() { return *sites_; }

  private:
    std::unique_ptr<testsites::StandIn> sites_;
};

}  // namespace vazoz::test
