// What the desktop program sets up before its first window: the program's icon on every window,
// the desktop entry's name, and Qt's own texts in Chinese, looked at in the 移出书架 question.
#include <QAbstractButton>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/program_icon.h"
#include "app/qt_translations.h"
#include "app/startup.h"
#include "gui/catalogue/details_window.h"
#include "gui/jobs/progress_window.h"
#include "gui/main/about_window.h"
#include "gui/main/main_window.h"
#include "gui/main/update_window.h"
#include "gui/settings/settings_window.h"
#include "gui/shelf/bookshelf_window.h"
#include "gui/widgets/qt_text.h"
#include "settings/paths.h"
#include "shelf/bookshelf.h"
#include "tests/gui/modal_watch.h"
#include "tests/gui/screenshot.h"
#include "tests/support/stand_in_home.h"

using namespace vazoz;

namespace {

DownloadEnvironment Environment() {
    DownloadEnvironment env;
    env.sites = LoadSiteSettings();
    env.settingsFile = SettingsFile();
    return env;
}

// The texts of a message box's Yes and No buttons.
QStringList YesNo(QMessageBox& box) {
    return {box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text()};
}

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { home_ = std::make_unique<test::StandInHome>(); }
    void cleanup() {
        home_.reset();
        delete translator_;
        translator_ = nullptr;
        QApplication::setWindowIcon(QIcon());
        QGuiApplication::setDesktopFileName(QString());
    }

    void everyWindowShowsTheProgramsIcon();
    void theDesktopEntryNameNamesTheInstalledEntry();
    void qtsOwnTextsAreChinese_data();
    void qtsOwnTextsAreChinese();
    void theRemoveQuestionSaysYesAndNoInChinese();

  private:
    std::unique_ptr<test::StandInHome> home_;
    QTranslator* translator_ = nullptr;
};

void ApplicationTest::everyWindowShowsTheProgramsIcon() {
    SetUpDesktopProgram(*qApp, QLocale(QLocale::English, QLocale::UnitedStates));
    translator_ = qApp->findChild<QTranslator*>();
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));

    // The picture is the SVG's: outside the rounded tile clear, the tile green, the long
    // stroke of 书 white down its middle.
    const QImage picture = icon.pixmap(128).toImage();
    QCOMPARE(qAlpha(picture.pixel(1, 1)), 0);
    const QColor tile = picture.pixelColor(12, 110);
    QVERIFY2(tile.green() > tile.red() + 40 && tile.green() > tile.blue() + 40,
             qPrintable(tile.name()));
    QCOMPARE(picture.pixelColor(64, 80), QColor(Qt::white));
    const QString folder = qEnvironmentVariable("VAZOZ_SCREENSHOTS");
    if (!folder.isEmpty()) {
        icon.pixmap(256).save(QDir(folder).filePath(QStringLiteral("program-icon.png")));
    }

    StopSource stopped;
    stopped.request_stop();
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows = {
        {"main", [] { return std::make_unique<MainWindow>(); }},
        {"settings", [] { return std::make_unique<SettingsWindow>(SettingsFile()); }},
        {"download",
         [] { return std::make_unique<ProgressWindow>([](DownloadSink&, StopToken) {}); }},
        {"details",
         [&] {
             return std::make_unique<DetailsWindow>(ResultRow{}, nullptr, stopped.get_token());
         }},
        {"about", [] { return std::make_unique<AboutWindow>(Gbk("vazoz@qq.com")); }},
        {"update",
         [] {
             return std::make_unique<UpdateWindow>(
                 UpdateRecord{}, UpdateHooks{[](const QUrl&) { return true; }, [](int) {}});
         }},
        {"bookshelf",
         [] { return std::make_unique<BookshelfWindow>(DefaultShelfFile(), Environment()); }},
        {"message box",
         [] {
             return std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("移出书架"),
                                                  QStringLiteral("？"));
         }},
    };
    for (const auto& [name, make] : windows) {
        const std::unique_ptr<QWidget> window = make();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY2(window->windowIcon().cacheKey() == icon.cacheKey(), name);
        QVERIFY2(window->windowHandle()->icon().cacheKey() == icon.cacheKey(), name);
        window->hide();
    }
}

void ApplicationTest::theDesktopEntryNameNamesTheInstalledEntry() {
    SetUpDesktopProgram(*qApp, QLocale(QLocale::Chinese, QLocale::China));
    translator_ = qApp->findChild<QTranslator*>();
    QCOMPARE(QGuiApplication::desktopFileName(), DesktopEntryName());
    // The entry the package installs carries that name and names the icon the same.
    QFile entry(QStringLiteral(VAZOZ_APP_FOLDER "/") + DesktopEntryName() +
                QStringLiteral(".desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QVERIFY(entry.readAll().split('\n').contains("Icon=" + DesktopEntryName().toUtf8()));
}

void ApplicationTest::qtsOwnTextsAreChinese_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("save");  // tells the two scripts apart
    QTest::newRow("English") << "en_US"
                             << "是(&Y)"
                             << "否(&N)"
                             << "保存";
    QTest::newRow("C") << "C"
                       << "是(&Y)"
                       << "否(&N)"
                       << "保存";
    QTest::newRow("German") << "de_DE"
                            << "是(&Y)"
                            << "否(&N)"
                            << "保存";
    QTest::newRow("Chinese, China") << "zh_CN"
                                    << "是(&Y)"
                                    << "否(&N)"
                                    << "保存";
    QTest::newRow("Chinese, Singapore") << "zh_SG"
                                        << "是(&Y)"
                                        << "否(&N)"
                                        << "保存";
    QTest::newRow("Chinese, Taiwan") << "zh_TW"
                                     << "是(&Y)"
                                     << "否(&N)"
                                     << "儲存";
    QTest::newRow("Chinese, Hong Kong") << "zh_HK"
                                        << "是(&Y)"
                                        << "否(&N)"
                                        << "儲存";
}

void ApplicationTest::qtsOwnTextsAreChinese() {
    QFETCH(QString, system);
    translator_ = InstallQtTranslations(*qApp, QLocale(system));
    QVERIFY2(translator_ != nullptr, "Qt's translations are not installed");
    QMessageBox box(QMessageBox::Question, QStringLiteral("移出书架"), QStringLiteral("？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Save);
    QTEST(box.button(QMessageBox::Yes)->text(), "yes");
    QTEST(box.button(QMessageBox::No)->text(), "no");
    QTEST(box.button(QMessageBox::Save)->text(), "save");
}

void ApplicationTest::theRemoveQuestionSaysYesAndNoInChinese() {
    SetUpDesktopProgram(*qApp, QLocale(QLocale::English, QLocale::UnitedStates));
    translator_ = qApp->findChild<QTranslator*>();
    const testsites::NovelInfo& novel = home_->standIn().Novels().front();
    {
        ShelfResult<Bookshelf> opening = Bookshelf::Open(DefaultShelfFile());
        QVERIFY(opening);
        QVERIFY(opening->Put({novel.title, novel.source, novel.url, novel.author,
                              home_->path() / "novel.txt", BookFormat::kGbkText}));
    }
    BookshelfWindow window(DefaultShelfFile(), Environment());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* table = window.findChild<QTableWidget*>(QStringLiteral("高级表格1"));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(0, 0)).center());

    QStringList buttons;
    test::ModalWatch<QMessageBox> watch([&](QMessageBox& box) {
        buttons = YesNo(box);
        test::Screenshot(box, QStringLiteral("remove-question"));
        box.button(QMessageBox::No)->click();
    });
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("按钮5")), Qt::LeftButton);
    QVERIFY(watch.Seen());
    QCOMPARE(buttons, QStringList({QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")}));
    QCOMPARE(table->rowCount(), 1);
}

QTEST_MAIN(ApplicationTest)
#include "application_test.moc"
