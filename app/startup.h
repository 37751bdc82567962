// The start of the desktop program: the connection check, the message boxes of the core, and
// the main window.
#pragma once

#include "net/simple_fetch.h"
#include "settings/site_settings.h"

class QApplication;
class QLocale;

namespace vazoz {

// Whether the machine is online: the system's own report where it has one (a machine it calls
// disconnected is refused; an unknown state counts as connected), then an HTTP answer from
// the check page. The system's report is about the outside network, so it is not asked when
// the check page is on this machine.
bool InternetConnected(const SiteSettings& sites);

// The connection check of the start: false after the message box "无法连接互联网" was shown
// and closed.
bool PassConnectionCheck(const SiteSettings& sites);

// Shows "创建对象失败！" each time the HTTP client cannot be set up: on the UI thread, also when
// the failure happened on another thread, which does not wait for the box.
ClientFailureReporter DesktopClientFailureReporter();
void InstallClientFailureReporter();

// What every window of the program shares: the program's icon, the desktop entry's name, and
// Qt's own texts in Chinese (see InstallQtTranslations).
void SetUpDesktopProgram(QApplication& app, const QLocale& system);

// Everything after the QApplication exists; returns the program's exit status.
int RunDesktopProgram(QApplication& app);

}  // namespace vazoz
