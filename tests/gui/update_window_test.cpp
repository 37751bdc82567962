// The update check against the stand-in's update page, with the browser and the end of the
// program replaced by recorders.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "gui/main/update_window.h"
#include "gui/widgets/qt_text.h"
#include "settings/paths.h"
#include "settings/site_settings.h"
#include "tests/gui/modal_watch.h"
#include "tests/gui/screenshot.h"
#include "tests/support/stand_in_home.h"

using namespace vazoz;

namespace {

testsites::UpdateInfo Announcing(const char* version, const char* changes = "第一行#换行符第二行",
                                 const char* downloadUrl = "http://127.0.0.1:9/get") {
    return {Utf8ToGbk(version), Utf8ToGbk(changes), downloadUrl, "2016-09-01 12:00"};
}

// What one check showed and did.
struct CheckOutcome {
    bool windowShown = false;
    QString caption1, caption3, notes;
    bool captionsPlain = false;  // 标签1 and 标签3 show their text as it is, not as markup
    bool openAfterClicks = false;
    bool clockActive = true;
    QList<QUrl> opened;
    QList<int> exitCodes;
};

// Runs the check as the main window's first tick does; presses "前去更新" `clicks` times on a
// window that opens, then closes it with its close box.
CheckOutcome RunCheck(int clicks = 0) {
    CheckOutcome outcome;
    UpdateHooks hooks;
    hooks.openUrl = [&](const QUrl& url) {
        outcome.opened.append(url);
        return true;
    };
    hooks.exitProgram = [&](int code) { outcome.exitCodes.append(code); };

    test::ModalWatch<UpdateWindow> watch([&](UpdateWindow& window) {
        const auto* label1 = window.findChild<QLabel*>(QStringLiteral("标签1"));
        const auto* label3 = window.findChild<QLabel*>(QStringLiteral("标签3"));
        outcome.caption1 = label1->text();
        outcome.caption3 = label3->text();
        outcome.captionsPlain =
            label1->textFormat() == Qt::PlainText && label3->textFormat() == Qt::PlainText;
        outcome.notes = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"))->toPlainText();
        for (int i = 0; i < clicks; ++i) {
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("按钮1")),
                              Qt::LeftButton);
        }
        outcome.openAfterClicks = window.isVisible();
        test::Screenshot(window, QStringLiteral("update-window"));
        window.close();
    });
    QTimer clock;
    clock.start(100);
    CheckForUpdate(&clock, nullptr, LoadSiteSettings(), hooks);
    outcome.windowShown = watch.Seen();
    outcome.clockActive = clock.isActive();
    return outcome;
}

}  // namespace

class UpdateWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        home_ = std::make_unique<test::StandInHome>();
        standIn_ = &home_->standIn();
    }
    void cleanup() { home_.reset(); }

    void opensOnlyForAnotherVersion_data();
    void opensOnlyForAnotherVersion();
    void tenMarkersBecomeLineBreaks();
    void opensOnlyWebAddresses_data();
    void opensOnlyWebAddresses();
    void incompleteRecordShowsNothing_data();
    void incompleteRecordShowsNothing();

  private:
    std::unique_ptr<test::StandInHome> home_;
    testsites::StandIn* standIn_ = nullptr;
};

void UpdateWindowTest::opensOnlyForAnotherVersion_data() {
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("opens");
    QTest::newRow("own version") << QByteArray("1.0") << false;
    QTest::newRow("1.00") << QByteArray("1.00") << true;
    QTest::newRow("trailing blank") << QByteArray("1.0 ") << true;
    QTest::newRow("older") << QByteArray("0.9") << true;
    QTest::newRow("markup") << QByteArray("<b>2.0</b>") << true;
}

void UpdateWindowTest::opensOnlyForAnotherVersion() {
    QFETCH(QByteArray, version);
    QFETCH(bool, opens);
    standIn_->SetUpdate(Announcing(version.constData()));

    const CheckOutcome outcome = RunCheck();

    QVERIFY(!outcome.clockActive);
    QCOMPARE(standIn_->Requests().size(), qsizetype(1));
    QCOMPARE(outcome.windowShown, opens);
    QCOMPARE(outcome.exitCodes, opens ? QList<int>{0} : QList<int>{});
    QVERIFY(outcome.opened.isEmpty());
    if (opens) {
        QCOMPARE(outcome.caption1,
                 QStringLiteral("最新版本：青禾vazoz") + QString::fromUtf8(version));
        QVERIFY(outcome.captionsPlain);
        QCOMPARE(outcome.caption3, QStringLiteral("更新时间：2016-09-01 12:00"));
        QCOMPARE(outcome.notes, QStringLiteral("第一行\n第二行"));
    }
}

void UpdateWindowTest::tenMarkersBecomeLineBreaks() {
    QStringList parts;
    for (int i = 0; i <= 11; ++i) {
        parts << QStringLiteral("第%1段").arg(i);
    }
    const QString changes = parts.join(QStringLiteral("#换行符"));
    standIn_->SetUpdate(Announcing("1.1", changes.toUtf8().constData()));

    const CheckOutcome outcome = RunCheck();

    const QString expected =
        parts.mid(0, 11).join(QLatin1Char('\n')) + QStringLiteral("#换行符") + parts.last();
    QCOMPARE(outcome.notes, expected);
}

void UpdateWindowTest::opensOnlyWebAddresses_data() {
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << QByteArray("http://127.0.0.1:9/get?v=1.1") << true;
    QTest::newRow("https") << QByteArray("https://127.0.0.1:9/get") << true;
    QTest::newRow("local file") << QByteArray("file:///etc/passwd") << false;
    QTest::newRow("ftp") << QByteArray("ftp://127.0.0.1/get") << false;
    QTest::newRow("script") << QByteArray("javascript:alert(1)") << false;
    QTest::newRow("leading blank") << QByteArray(" http://127.0.0.1:9/") << false;
}

void UpdateWindowTest::opensOnlyWebAddresses() {
    QFETCH(QByteArray, address);
    QFETCH(bool, opened);
    standIn_->SetUpdate(Announcing("1.1", "说明", address.constData()));

    const CheckOutcome outcome = RunCheck(2);

    QVERIFY(outcome.openAfterClicks);
    const QUrl url(QString::fromUtf8(address));
    const QList<QUrl> expected = opened ? QList<QUrl>{url, url} : QList<QUrl>{};
    QCOMPARE(outcome.opened, expected);
    QCOMPARE(outcome.exitCodes, QList<int>{0});
}

void UpdateWindowTest::incompleteRecordShowsNothing_data() {
    QTest::addColumn<QByteArray>("record");  // null: the page cannot be fetched
    QTest::newRow("three fields") << QByteArray("1.1|说明|http://127.0.0.1:9/");
    QTest::newRow("empty last field dropped") << QByteArray("1.1|说明|http://127.0.0.1:9/|");
    QTest::newRow("version only") << QByteArray("1.1");
    QTest::newRow("empty paragraph") << QByteArray("");
    QTest::newRow("unreachable page") << QByteArray();
}

void UpdateWindowTest::incompleteRecordShowsNothing() {
    QFETCH(QByteArray, record);
    if (record.isNull()) {
        standIn_->SetFault(standIn_->UpdatePageUrl(), testsites::Fault::Reset());
    } else {
        standIn_->SetUpdateRecord(Utf8ToGbk(record.constData()));
    }

    const CheckOutcome outcome = RunCheck();

    QVERIFY(!outcome.windowShown);
    QVERIFY(outcome.exitCodes.isEmpty());
    QVERIFY(!outcome.clockActive);
}

QTEST_MAIN(UpdateWindowTest)
#include "update_window_test.moc"
