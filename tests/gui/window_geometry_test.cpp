// Every window the program opens, on a real X screen: a window manager frames each one and the
// packaged CJK fonts draw its texts, as on a desktop (the offscreen platform has no frame, and
// its grabs show what no screen does). In every window each visible child lies inside its
// parent, and no two controls of one parent overlap, apart from the pairs the first form of the
// seed windows overlaps itself.
//
// Run by real_screen.sh, which starts the X server and the window manager.
#include <QAbstractScrollArea>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QTableView>
#include <QTcpServer>
#include <QtTest>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include "app/startup.h"
#include "gui/catalogue/details_window.h"
#include "gui/jobs/progress_window.h"
#include "gui/main/about_window.h"
#include "gui/main/explore_chooser.h"
#include "gui/main/main_window.h"
#include "gui/main/update_window.h"
#include "gui/settings/settings_window.h"
#include "gui/shelf/bookshelf_window.h"
#include "gui/sources/source_test_window.h"
#include "gui/sources/source_verify_window.h"
#include "gui/sources/sources_window.h"
#include "gui/widgets/qt_text.h"
#include "settings/ini_file.h"
#include "settings/paths.h"
#include "shelf/bookshelf.h"
#include "sites/rules/store/source_store.h"
#include "tests/gui/modal_watch.h"
#include "tests/support/stand_in_home.h"

using namespace vazoz;
using testsites::HardCase;
using testsites::NovelInfo;

namespace {

// Pairs of controls that the first form of a seed window overlaps itself (its places and sizes
// are kept): window class, then the two controls' names.
struct SeedOverlap {
    const char* window;
    const char* first;
    const char* second;
};
constexpr SeedOverlap kSeedOverlaps[] = {
    {"vazoz::MainWindow", "按钮1", "按钮2"},          // 458+56 and 513
    {"vazoz::SettingsWindow", "单选框1", "单选框2"},  // 120+88 and 199
    {"vazoz::DetailsWindow", "书名", "简介"},         // 8+40 and 47
};

bool SeedOverlaps(const QWidget& window, const QWidget& a, const QWidget& b) {
    for (const SeedOverlap& seed : kSeedOverlaps) {
        const QString first = QString::fromUtf8(seed.first);
        const QString second = QString::fromUtf8(seed.second);
        if (QLatin1String(window.metaObject()->className()) == QLatin1String(seed.window) &&
            ((a.objectName() == first && b.objectName() == second) ||
             (a.objectName() == second && b.objectName() == first))) {
            return true;
        }
    }
    return false;
}

QString Describe(const QWidget& widget) {
    QString text = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty()) {
        text += u' ' + widget.objectName();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        text += QStringLiteral(" \"%1\"").arg(button->text());
    } else if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        text += QStringLiteral(" \"%1\"").arg(label->text().left(12));
    }
    const QRect r = widget.geometry();
    return text +
           QStringLiteral(" at %1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What a window manager's title bar takes beside the title: the icon and three buttons, and
// room to spare.
constexpr int kTitleBarButtons = 120;

// What a scroll area shows in its viewport may be larger than the viewport and is clipped by it.
bool InsideAViewport(const QWidget& widget, const QWidget& window) {
    for (const QWidget* w = widget.parentWidget(); w != nullptr && w != &window;
         w = w->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
        if (area != nullptr && area->viewport() == w) {
            return true;
        }
    }
    return false;
}

// The widgets whose children are controls of their own: the window, a group, a row of buttons,
// a plain panel. Anything else is one control, whatever widgets it is made of.
bool HoldsControls(const QWidget& widget) {
    const QLatin1String kind(widget.metaObject()->className());
    return widget.isWindow() || qobject_cast<const QGroupBox*>(&widget) != nullptr ||
           qobject_cast<const QDialogButtonBox*>(&widget) != nullptr ||
           kind == QLatin1String("QWidget") || kind == QLatin1String("QFrame");
}

void CheckControlsOf(const QWidget& window, const QWidget& holder, QStringList& faults) {
    std::vector<const QWidget*> controls;
    for (const QObject* child : holder.children()) {
        const auto* control = qobject_cast<const QWidget*>(child);
        if (control != nullptr && !control->isWindow() && control->isVisible()) {
            controls.push_back(control);
        }
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            // A size grip lies over the window's corner by design.
            if (qobject_cast<const QSizeGrip*>(controls[i]) == nullptr &&
                qobject_cast<const QSizeGrip*>(controls[j]) == nullptr &&
                controls[i]->geometry().intersects(controls[j]->geometry()) &&
                !SeedOverlaps(window, *controls[i], *controls[j])) {
                faults << QStringLiteral("%1 overlaps %2")
                              .arg(Describe(*controls[i]), Describe(*controls[j]));
            }
        }
        if (HoldsControls(*controls[i])) {
            CheckControlsOf(window, *controls[i], faults);
        }
    }
}

// What is wrong with the window as it stands on the screen; empty when nothing.
QStringList GeometryFaults(const QWidget& window) {
    QStringList faults;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->isWindow() || !widget->isVisible() || InsideAViewport(*widget, window)) {
            continue;
        }
        const QWidget* parent = widget->parentWidget();
        if (!parent->rect().contains(widget->geometry())) {
            faults << QStringLiteral("%1 lies outside %2 (%3×%4)")
                          .arg(Describe(*widget),
                               parent == &window ? QStringLiteral("its window") : Describe(*parent))
                          .arg(parent->width())
                          .arg(parent->height());
        }
    }
    CheckControlsOf(window, window, faults);
    // A window laid out by a layout keeps its margins on every side, the bottom too.
    if (const QLayout* layout = window.layout()) {
        const QRect inside = window.rect() - layout->contentsMargins();
        for (const QObject* child : window.children()) {
            const auto* control = qobject_cast<const QWidget*>(child);
            if (control != nullptr && !control->isWindow() && control->isVisible() &&
                qobject_cast<const QSizeGrip*>(control) == nullptr &&
                !inside.contains(control->geometry())) {
                faults << QStringLiteral("%1 lies in the window's margin").arg(Describe(*control));
            }
        }
    }
    // A message box is wide enough for the window manager to write its title beside its
    // buttons.
    if (qobject_cast<const QMessageBox*>(&window) != nullptr) {
        const int needed =
            window.fontMetrics().horizontalAdvance(window.windowTitle()) + kTitleBarButtons;
        if (window.width() < needed) {
            faults << QStringLiteral("the box is %1 wide, its title \"%2\" needs %3")
                          .arg(window.width())
                          .arg(window.windowTitle())
                          .arg(needed);
        }
    }
    return faults;
}

// Waits until the window manager has framed the window and the window has taken the size it
// keeps inside that frame; says what it waited for in vain.
QString Settle(QWidget& window) {
    if (!QTest::qWaitForWindowExposed(&window)) {
        return QStringLiteral("not shown on the screen");
    }
    QElapsedTimer waited;
    waited.start();
    const qint64 bound = 10000 * static_cast<qint64>(test::kSlowness);
    // The frame as Qt learns it from the window manager: a window that keeps its outer size
    // fits itself into it. Qt may never learn it (it reads the frame's extents once, and the
    // window manager may set them later); the window then stays as it was shown, as it does
    // on such a desktop.
    const qint64 frameBound = 3000 * static_cast<qint64>(test::kSlowness);
    while (window.frameGeometry().size() == window.size() && waited.elapsed() < frameBound) {
        QTest::qWait(20);
    }
    // A window that keeps its outer size answers the frame with a resize.
    for (QRect before; window.frameGeometry() != before;) {
        if (waited.elapsed() > bound) {
            return QStringLiteral("its size does not settle");
        }
        before = window.frameGeometry();
        QTest::qWait(300);
    }
    return {};
}

// The window as the screen shows it, frame and title included, kept with VAZOZ_SCREENSHOTS.
void KeepPicture(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("VAZOZ_SCREENSHOTS");
    if (folder.isEmpty()) {
        return;
    }
    const QRect frame = window.frameGeometry();
    const QPixmap picture =
        window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    QDir().mkpath(folder);
    picture.save(QDir(folder).filePath(QStringLiteral("screen-") + name + QStringLiteral(".png")));
}

void CheckOnScreen(QWidget& window, const QString& name) {
    const QString unsettled = Settle(window);
    QVERIFY2(unsettled.isEmpty(), qPrintable(name + QStringLiteral(": ") + unsettled));
    KeepPicture(window, name);

    const QStringList faults = GeometryFaults(window);
    QVERIFY2(faults.isEmpty(),
             qPrintable(name + QStringLiteral(" (") + QString::number(window.width()) + u'×' +
                        QString::number(window.height()) + QStringLiteral("):\n  ") +
                        faults.join(QStringLiteral("\n  "))));
}

// Checks the modal window of type Dialog that `open` shows and closes it.
template <class Dialog>
void CheckModal(const QString& name, const std::function<void()>& open) {
    bool checked = false;
    test::ModalWatch<Dialog> watch([&](Dialog& dialog) {
        CheckOnScreen(dialog, name);
        checked = true;
        dialog.reject();
    });
    open();
    QVERIFY2(watch.Seen(), qPrintable(name + QStringLiteral(" did not open")));
    QVERIFY(checked);
}

Text ClosedPortUrl() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const Text url = "http://127.0.0.1:" + IntToText(server.serverPort()) + "/";
    server.close();
    return url;
}

// The sources' window over the stand-in's sources, the first rule source selected.
std::unique_ptr<SourcesWindow> OpenSources(test::StandInHome& home) {
    home.standIn().WriteRuleSources(rules::SourceFolder());
    auto window = std::make_unique<SourcesWindow>(rules::SourceFolder(), home.sites());
    window->show();
    auto* table = window->findChild<QTableView*>(QStringLiteral("高级表格1"));
    table->selectRow(2);
    return window;
}

// A window of the sources' window that runs the selected source with a word: the word asked
// for, the window checked once its run has ended, then closed.
template <class Window>
void CheckWorkerWindow(test::StandInHome& home, const QString& name,
                       const std::function<void(SourcesWindow&)>& open) {
    std::unique_ptr<SourcesWindow> window = OpenSources(home);
    test::ModalWatch<QInputDialog> ask([](QInputDialog& dialog) {
        dialog.setTextValue(QStringLiteral("九州风云录"));
        dialog.accept();
    });
    bool checked = false;
    test::ModalWatch<Window> watch([&](Window& running) {
        QTRY_VERIFY_WITH_TIMEOUT(!running.Running(), 20000);
        CheckOnScreen(running, name);
        checked = true;
        running.reject();
    });
    open(*window);
    QVERIFY(ask.Seen());
    QVERIFY(checked);
}

}  // namespace

class WindowGeometryTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY2(QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK SC")),
                 "the packaged CJK fonts (fonts-noto-cjk) are not installed");
        // As the program sets itself up on a Chinese desktop: Qt's own buttons in Chinese.
        SetUpDesktopProgram(*qApp, QLocale(QLocale::Chinese, QLocale::China));
    }

    void theMainWindow() {
        test::StandInHome home;
        MainWindow window;
        window.StartUp();
        window.show();
        CheckOnScreen(window, QStringLiteral("main"));
    }

    // A search whose rule sources fail after rows arrived: the failures and the rows.
    void theMainWindowWithRowsAndFailingSources() {
        test::StandInHome home;
        QVERIFY(home.standIn().WriteRuleSources(rules::SourceFolder()));
        WriteSetting(SettingsFile(), Gbk("书源"), Gbk("书源超时秒数"), "1");
        MainWindow window;
        window.StartUp();
        window.show();
        auto* box = window.findChild<QLineEdit*>(QStringLiteral("编辑框1"));
        auto* button = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
        box->setText(ToQString(home.standIn().SearchWord(HardCase::OnBothSites)));
        button->click();
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("搜索"), 20000);
        QVERIFY(window.findChild<QLabel*>(QStringLiteral("标签1"))->isVisible());
        CheckOnScreen(window, QStringLiteral("main-failures"));
    }

    void theSeedsOtherWindows() {
        test::StandInHome home;
        const NovelInfo& novel = home.standIn().Novel(HardCase::NoCover);
        {
            DetailsWindow window({"1", novel.title, novel.author, {}, novel.url, novel.source});
            window.show();
            CheckOnScreen(window, QStringLiteral("details"));
        }
        {
            ProgressWindow window([](DownloadSink&, StopToken) {});
            window.show();
            CheckOnScreen(window, QStringLiteral("progress"));
        }
        {
            SettingsWindow window(SettingsFile());
            window.show();
            CheckOnScreen(window, QStringLiteral("settings"));
        }
        {
            AboutWindow window(home.sites().contact);
            window.show();
            CheckOnScreen(window, QStringLiteral("about"));
        }
        {
            const UpdateRecord record = {Gbk("2.0"), Gbk("修正"), "http://127.0.0.1/",
                                         Gbk("2024-06-01")};
            UpdateWindow window(record, {[](const QUrl&) { return true; }, [](int) {}});
            window.show();
            CheckOnScreen(window, QStringLiteral("update"));
        }
    }

    void theStartUpBoxWithoutAConnection() {
        test::ScopedHome home;
        SiteSettings sites = DefaultSiteSettings();
        sites.connectCheck = ClosedPortUrl();
        CheckModal<QMessageBox>(QStringLiteral("no-connection"),
                                [&sites] { PassConnectionCheck(sites); });
    }

    void theBookshelf() {
        test::StandInHome home;
        DownloadEnvironment env;
        env.sites = home.sites();
        env.settingsFile = SettingsFile();
        BookshelfWindow window(DefaultShelfFile(), env);
        window.show();
        CheckOnScreen(window, QStringLiteral("bookshelf"));
    }

    void theSourcesWindowAndItsDialogs() {
        test::StandInHome home;
        std::unique_ptr<SourcesWindow> window = OpenSources(home);
        CheckOnScreen(*window, QStringLiteral("sources"));
        CheckModal<QInputDialog>(QStringLiteral("sources-address"),
                                 [&window] { window->ImportAddress(); });
        CheckModal<QFileDialog>(QStringLiteral("sources-files"),
                                [&window] { window->ImportFiles(); });
        CheckModal<QInputDialog>(QStringLiteral("sources-test-word"),
                                 [&window] { window->TestSelected(); });
        CheckModal<QMessageBox>(QStringLiteral("sources-remove"),
                                [&window] { window->RemoveSelected(); });
    }

    // A file of the folder that cannot be read is named under the table.
    void theSourcesWindowWithAnUnreadableFile() {
        test::StandInHome home;
        std::filesystem::create_directories(rules::SourceFolder());
        std::ofstream(rules::SourceFolder() / "broken.json") << "{ not json";
        std::unique_ptr<SourcesWindow> window = OpenSources(home);
        CheckOnScreen(*window, QStringLiteral("sources-unreadable"));
    }

    void theTestOfASource() {
        test::StandInHome home;
        CheckWorkerWindow<SourceTestWindow>(home, QStringLiteral("source-test"),
                                            [](SourcesWindow& window) { window.TestSelected(); });
    }

    // 校验 of the selected source, once its check has ended.
    void theCheckOfSources() {
        test::StandInHome home;
        CheckWorkerWindow<SourceVerifyWindow>(
            home, QStringLiteral("source-verify"),
            [](SourcesWindow& window) { window.VerifySelected(); });
    }

    // The chooser of 发现 over the stand-in's sources.
    void theChooserOfExplore() {
        test::StandInHome home;
        QVERIFY(home.standIn().WriteRuleSources(rules::SourceFolder()));
        MainWindow window;
        window.StartUp();
        window.show();
        CheckModal<ExploreChooser>(QStringLiteral("explore-chooser"),
                                   [&window] { window.PressExploreButton(); });
    }
};

QTEST_MAIN(WindowGeometryTest)
#include "window_geometry_test.moc"
