// The start of the program: refused without a connection (only the message box, no folder),
// accepted when the check page answers, and the core's message box shown on the UI thread.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <thread>

#include "app/startup.h"
#include "gui/widgets/qt_text.h"
#include "tests/support/stand_in_home.h"

namespace vazoz {
namespace {

// A loopback address where nothing listens.
Text ClosedPortUrl() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const Text url = "http://127.0.0.1:" + IntToText(server.serverPort()) + "/";
    server.close();
    return url;
}

struct SeenBox {
    QString title, text;
    int buttons = 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Watches for the next message box, from inside whatever event loop shows it: records it and
// presses its first button.
void ExpectMessageBox(SeenBox& seen) {
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, [watch, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        seen = {box->windowTitle(), box->text(), static_cast<int>(box->buttons().size()),
                box->icon()};
        watch->deleteLater();
        watch->stop();
        box->buttons().first()->click();
    });
    watch->start(10);
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

  private slots:
    void refusedWithoutAnAnswerFromTheCheckPage() {
        test::ScopedHome home;
        SiteSettings sites = DefaultSiteSettings();
        sites.connectCheck = ClosedPortUrl();
        SeenBox seen;
        ExpectMessageBox(seen);
        QVERIFY(!PassConnectionCheck(sites));
        QCOMPARE(seen.title, QStringLiteral("信息："));
        QCOMPARE(seen.text, QStringLiteral("无法连接互联网"));
        QCOMPARE(seen.buttons, 1);
        QVERIFY(std::filesystem::is_empty(home.path()));
    }

    void acceptedWhenTheCheckPageAnswers() {
        test::StandInHome home;
        home.standIn().SetFault(home.standIn().ConnectCheckUrl(),
                                testsites::Fault::Status(404, "gone"));
        SiteSettings sites = LoadSiteSettings();
        QVERIFY(PassConnectionCheck(sites));
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void clientFailureBoxAppearsOnTheUiThread() {
        SeenBox seen;
        ExpectMessageBox(seen);
        // A failing simple fetch reports from whatever thread it runs on; that thread goes on.
        std::thread(DesktopClientFailureReporter()).join();
        QTRY_COMPARE(seen.text, QStringLiteral("创建对象失败！"));
        QCOMPARE(seen.title, QStringLiteral("错误"));
        QCOMPARE(seen.icon, QMessageBox::Information);
        QCOMPARE(seen.buttons, 1);
    }
};

}  // namespace vazoz

QTEST_MAIN(vazoz::StartupTest)
#include "startup_test.moc"
