// The about window, its contact address taken from the settings file.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "gui/main/about_window.h"
#include "settings/ini_file.h"
#include "settings/paths.h"
#include "settings/site_settings.h"
#include "tests/gui/screenshot.h"
#include "tests/support/stand_in_home.h"

using namespace vazoz;

class AboutWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void layout_data();
    void layout();
    void okCloses();
};

void AboutWindowTest::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("place");
    QTest::newRow("标签1") << "标签1"
                           << "软件名称：青禾vazoz" << QRect(112, 8, 176, 32);
    QTest::newRow("标签2") << "标签2"
                           << "版本：1.0" << QRect(10, 50, 73, 23);
    QTest::newRow("标签4") << "标签4"
                           << "邮箱：maker@127.0.0.1" << QRect(10, 80, 166, 22);
    QTest::newRow("标签3") << "标签3"
                           << "最新更新时间：2016.8.17" << QRect(8, 111, 176, 19);
    QTest::newRow("标签5")
        << "标签5"
        << "留言：本软件还有很多的不足的地方，欢迎大家发送邮箱提交宝贵的意见和建议。"
        << QRect(8, 144, 368, 40);
    QTest::newRow("按钮1") << "按钮1"
                           << "确定" << QRect(128, 208, 144, 40);
}

void AboutWindowTest::layout() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, place);
    test::StandInHome home;
    WriteSetting(SettingsFile(), "about", "contact", "maker@127.0.0.1");

    AboutWindow window(LoadSiteSettings().contact);
    QCOMPARE(window.windowTitle(), QString());
    QCOMPARE(window.size(), QSize(393, 292));
    auto* control = window.findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->property("text").toString(), text);
    QCOMPARE(control->geometry(), place);
    if (QTest::currentDataTag() == QByteArray("按钮1")) {
        window.show();
        test::Screenshot(window, QStringLiteral("about-window"));
    }
}

void AboutWindowTest::okCloses() {
    AboutWindow window("maker@127.0.0.1");
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("按钮1")), Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(AboutWindowTest)
#include "about_window_test.moc"
