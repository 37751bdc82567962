#include "app/startup.h"

#include <QApplication>
#include <QGridLayout>
#include <QLocale>
#include <QMessageBox>
#include <QNetworkInformation>
#include <QThread>

#include "app/program_icon.h"
#include "app/qt_translations.h"
#include "gui/main/main_window.h"
#include "net/connection_check.h"
#include "net/encoding.h"
#include "net/proxy.h"
#include "settings/paths.h"
#include "sites/rules/run/rule_sources_in_use.h"

namespace vazoz {
namespace {

bool SystemReportsDisconnected() {
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        return false;
    }
    const QNetworkInformation* information = QNetworkInformation::instance();
    return information != nullptr &&
           information->reachability() == QNetworkInformation::Reachability::Disconnected;
}

// A box of one short line is as narrow as the line; a window manager then has no room for
// its title beside its buttons and shows "…". The box is made this wide at least.
constexpr int kBoxWidth = 240;

void KeepTitleRoom(QMessageBox& box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(kBoxWidth, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

void ShowClientFailure() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("错误"),
                    QStringLiteral("创建对象失败！"), QMessageBox::Ok);
    KeepTitleRoom(box);
    box.exec();
}

}  // namespace

bool InternetConnected(const SiteSettings& sites) {
    if (!IsLoopbackUrl(sites.connectCheck) && SystemReportsDisconnected()) {
        return false;
    }
    return PageAnswers(sites.connectCheck);
}

bool PassConnectionCheck(const SiteSettings& sites) {
    if (InternetConnected(sites)) {
        return true;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："), QStringLiteral("无法连接互联网"),
                    QMessageBox::Ok);
    KeepTitleRoom(box);
    box.exec();
    return false;
}

ClientFailureReporter DesktopClientFailureReporter() {
    return [] {
        if (QThread::currentThread() == qApp->thread()) {
            ShowClientFailure();
        } else {
            QMetaObject::invokeMethod(qApp, &ShowClientFailure, Qt::QueuedConnection);
        }
    };
}

void InstallClientFailureReporter() {
    SetClientFailureReporter(DesktopClientFailureReporter());
}

void SetUpDesktopProgram(QApplication& app, const QLocale& system) {
    SetProgramIdentity(app);
    InstallQtTranslations(app, system);
}

int RunDesktopProgram(QApplication& app) {
    // Before any window, the connection check's message box included.
    SetUpDesktopProgram(app, QLocale::system());
    InstallClientFailureReporter();
    // Every request goes through the settings' proxy, the connection check's among them; one
    // that names no proxy is said, and the program connects directly.
    if (const Text proxy = ProxySetting(); !UseProxyText(proxy)) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("设置"),
                        QString::fromStdString(InvalidProxyMessage(GbkToUtf8(proxy))),
                        QMessageBox::Ok);
        box.exec();
    }
    if (!PassConnectionCheck(LoadSiteSettings())) {
        return 1;
    }
    // The rule sources are sites like the program's own from the start (the sources window
    // says what it could not read when it is opened).
    rules::UseStoredRuleSources();
    MainWindow window;
    window.StartUp();
    window.show();
    return app.exec();
}

}  // namespace vazoz
