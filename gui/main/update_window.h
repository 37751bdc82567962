// The update window, and the check that opens it when the maker announces another version.
// Closing the window ends the program: a user told of a new version does not go on with this one.
#pragma once

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QUrl>
#include <functional>

#include "settings/site_settings.h"
#include "settings/update_check.h"

class QTimer;

namespace vazoz {

// How the window reaches outside the program; tests replace both.
struct UpdateHooks {
    // Shows a web address in the user's browser.
    std::function<bool(const QUrl&)> openUrl = &QDesktopServices::openUrl;
    // Ends the program. The default ends every running event loop, so the program's
    // QApplication::exec() returns `exitCode` and main() returns normally.
    std::function<void(int exitCode)> exitProgram = &QCoreApplication::exit;
};

class UpdateWindow : public QDialog {
    Q_OBJECT

  public:
    UpdateWindow(const UpdateRecord& record, UpdateHooks hooks, QWidget* parent = nullptr);

    // However the window closes (close box, Esc), the program ends with exit code 0.
    void done(int result) override;

  private:
    void OpenDownloadPage();

    Text downloadUrl_;
    UpdateHooks hooks_;
    bool ended_ = false;
};

// The tick handler of the main window's 时钟1: stops `clock` first, so the check runs once, then
// fetches the update page on this (the UI) thread and, when another version is announced, opens
// UpdateWindow modally over `mainWindow`. A page that cannot be fetched, has no paragraph or a
// record of fewer than four fields shows nothing and ends nothing.
void CheckForUpdate(QTimer* clock, QWidget* mainWindow, const SiteSettings& sites,
                    const UpdateHooks& hooks = {});

}  // namespace vazoz
