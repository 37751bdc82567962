// The settings window against a settings file in a temporary home folder.
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include "gui/settings/settings_window.h"
#include "gui/widgets/qt_text.h"
#include "net/proxy.h"
#include "settings/ini_file.h"
#include "settings/paths.h"
#include "settings/source_search_settings.h"
#include "tests/gui/modal_watch.h"
#include "tests/gui/screenshot.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stand_in_home.h"

using namespace vazoz;

namespace {

// The search goes through all descendants, so it also reaches controls inside the group boxes. A
// missing control ends the whole test program through qFatal, which is why callers use the result
// without a null check.
template <class Control>
Control* Find(QWidget& window, const char* name) {
    auto* control = window.findChild<Control*>(QString::fromUtf8(name));
    if (control == nullptr) {
        qFatal("no control %s", name);
    }
    return control;
}

// Raw bytes rather than parsed settings, so key order, line ends and encoding count in a
// comparison.
QByteArray SettingsBytes() {
    return QByteArray::fromStdString(test::ReadBytes(FsPath(SettingsFile())));
}

// Where the user clicks a radio button: on its round indicator.
void ClickRadio(QRadioButton* button) {
    // Without a position the click would go to the widget's centre, which on a wide button with a
    // label as short as 否 may lie past the text and miss the clickable part.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// A null value leaves the key out.
void Store(const QByteArray& folder, const QByteArray& choice) {
    // Null and empty differ here: QByteArray() writes nothing, while QByteArray("") writes the key
    // with an empty value.
    if (!folder.isNull()) {
        WriteSetting(SettingsFile(), DownloaderSection(), FolderKey(), Utf8ToGbk(folder.data()));
    }
    if (!choice.isNull()) {
        WriteSetting(SettingsFile(), DownloaderSection(), ShowChaptersKey(),
                     Utf8ToGbk(choice.data()));
    }
}

// The file a save writes into a fresh settings file, the new controls left as they opened.
QByteArray SavedFile(const QString& folder, const char* choice) {
    // Order, CRLF line ends and both sections are part of the expectation, and so are the defaults
    // of the controls a test leaves alone: 2 retries, 1000 ms, 1 chapter, 4 connections, TXT, no
    // proxy, 16 sources and 15 seconds. Changing a default in the window means changing it here.
    // The text is joined as UTF-8 and converted to GBK in one go.
    return QByteArray::fromStdString(
        Utf8ToGbk("[下载器]\r\n储存目录=" + folder.toStdString() + "\r\n下载显示章节=" + choice +
                  "\r\n重试次数=2\r\n重试等待毫秒=1000\r\n同时下载章节数=1\r\n每站连接数=4\r\n"
                  "输出格式=TXT\r\n代理=\r\n[书源]\r\n同时搜索书源数=16\r\n书源超时秒数=15\r\n"));
}

// Looks in the downloader's section alone; the book source keys are in another section and are
// read directly by their test.
QString Stored(const Text& key) {
    return ToQString(ReadSetting(SettingsFile(), DownloaderSection(), key));
}

}  // namespace

class SettingsWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // A first start: no settings file yet, only the work folders. The window reads and writes
    // nothing but its two keys, so no site needs to be pointed anywhere.
    void init() {
        // Qt Test runs init and cleanup around each data row, not just each test function, so
        // files written for one row are not met by the next.
        home_ = std::make_unique<test::ScopedHome>();
        std::filesystem::create_directories(FsPath(CacheFolder()));
    }
    // Letting go of the home here matters for the next init: its assignment constructs the new
    // ScopedHome before it would destroy an old one, so without this reset two would overlap.
    void cleanup() { home_.reset(); }

    void layout_data();
    void layout();
    void opensWithStoredValues_data();
    void opensWithStoredValues();
    void saveWritesBothKeysAndCloses_data();
    void saveWritesBothKeysAndCloses();
    void closeBoxWritesNothing_data();
    void closeBoxWritesNothing();
    void browsePutsTheChoiceIntoTheBox_data();
    void browsePutsTheChoiceIntoTheBox();
    void downloadControlsOpenWithStoredValues_data();
    void downloadControlsOpenWithStoredValues();
    void saveWritesTheDownloadControls_data();
    void saveWritesTheDownloadControls();
    void proxyIsSavedAndUsedOrRefusedWithNothingSaved_data();
    void proxyIsSavedAndUsedOrRefusedWithNothingSaved();
    void sourceControlsOpenWithStoredValuesAndSave_data();
    void sourceControlsOpenWithStoredValuesAndSave();

  private:
    // The default folder is expected with its trailing slash, unlike a folder picked in the browse
    // dialog, which arrives without one.
    QString Desktop() const {
        return QString::fromStdString((home_->path() / "Desktop/").string());
    }

    std::unique_ptr<test::ScopedHome> home_;
};

// The controls of the first form keep their places; the download's own settings sit below
// them in a group of their own, placed inside it.
void SettingsWindowTest::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("parent");
    // The window has no object name, so layout() falls back to its class name to identify it as a
    // parent. Places are relative to that parent, so those inside a group do not count from the
    // window's corner.
    const QString window = QStringLiteral("vazoz::SettingsWindow");
    const QString group = QStringLiteral("分组框1");
    QTest::newRow("标签1") << "标签1"
                           << "下载路径：" << QRect(27, 4, 63, 26) << window;
    // A null text makes layout() skip the text check, as used for the edit boxes, spin boxes and
    // the combo box.
    QTest::newRow("编辑框1") << "编辑框1" << QString() << QRect(94, 5, 216, 26) << window;
    QTest::newRow("按钮1") << "按钮1"
                           << "浏览" << QRect(310, 4, 40, 28) << window;
    QTest::newRow("标签2") << "标签2"
                           << "显示下载章节：" << QRect(0, 34, 96, 26) << window;
    QTest::newRow("单选框1") << "单选框1"
                             << "否" << QRect(120, 36, 88, 24) << window;
    QTest::newRow("单选框2") << "单选框2"
                             << "是" << QRect(199, 36, 80, 24) << window;
    QTest::newRow("标签3") << "标签3"
                           << "建议无需显示" << QRect(281, 33, 73, 32) << window;
    QTest::newRow("按钮2") << "按钮2"
                           << "保存" << QRect(120, 136, 120, 40) << window;
    QTest::newRow("分组框1") << "分组框1"
                             << "下载选项" << QRect(8, 184, 341, 210) << window;
    // Rows inside a group are 30 pixels apart, from 24 to 174 in this one, and 26 high. The last
    // ends at 200, within the group's height of 210.
    QTest::newRow("标签4") << "标签4"
                           << "重试次数：" << QRect(8, 24, 104, 26) << group;
    QTest::newRow("调节器1") << "调节器1" << QString() << QRect(112, 24, 120, 26) << group;
    QTest::newRow("标签5") << "标签5"
                           << "重试等待毫秒：" << QRect(8, 54, 104, 26) << group;
    QTest::newRow("调节器2") << "调节器2" << QString() << QRect(112, 54, 120, 26) << group;
    QTest::newRow("标签6") << "标签6"
                           << "同时下载章节数：" << QRect(8, 84, 104, 26) << group;
    QTest::newRow("调节器3") << "调节器3" << QString() << QRect(112, 84, 120, 26) << group;
    QTest::newRow("标签8") << "标签8"
                           << "每站连接数：" << QRect(8, 114, 104, 26) << group;
    QTest::newRow("调节器4") << "调节器4" << QString() << QRect(112, 114, 120, 26) << group;
    QTest::newRow("标签7") << "标签7"
                           << "输出格式：" << QRect(8, 144, 104, 26) << group;
    QTest::newRow("组合框1") << "组合框1" << QString() << QRect(112, 144, 180, 26) << group;
    QTest::newRow("标签11") << "标签11"
                            << "代理：" << QRect(8, 174, 104, 26) << group;
    // Wider than the other fields: 112 + 221 = 333 leaves 8 of the group's 341 pixels, the same
    // margin as the labels have on the left.
    QTest::newRow("编辑框2") << "编辑框2" << QString() << QRect(112, 174, 221, 26) << group;
    // The book sources' group under the download's, its rows as the download's.
    const QString sources = QStringLiteral("分组框2");
    QTest::newRow("分组框2") << "分组框2"
                             << "书源" << QRect(8, 402, 341, 90) << window;
    QTest::newRow("标签9") << "标签9"
                           << "同时搜索书源数：" << QRect(8, 24, 104, 26) << sources;
    QTest::newRow("调节器5") << "调节器5" << QString() << QRect(112, 24, 120, 26) << sources;
    QTest::newRow("标签10") << "标签10"
                            << "书源超时秒数：" << QRect(8, 54, 104, 26) << sources;
    QTest::newRow("调节器6") << "调节器6" << QString() << QRect(112, 54, 120, 26) << sources;
}

void SettingsWindowTest::layout() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, place);
    QFETCH(QString, parent);
    SettingsWindow window(SettingsFile());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("设置"));
    // The first form's width; as tall as the groups below its controls need.
    QCOMPARE(window.frameGeometry().width(), 361);
    QCOMPARE(window.height(), 500);
    // A plain findChild instead of Find, so a missing control fails its own row and the remaining
    // rows still run.
    auto* control = window.findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->geometry(), place);
    const QWidget* holder = control->parentWidget();
    QCOMPARE(holder->objectName().isEmpty() ? QString::fromLatin1(holder->metaObject()->className())
                                            : holder->objectName(),
             parent);
    // A group box keeps its caption in the property "title", the other controls checked here in
    // "text". Reading by property name lets one comparison serve them all.
    if (!text.isNull()) {
        QCOMPARE(control->property(qobject_cast<QGroupBox*>(control) ? "title" : "text").toString(),
                 text);
    }
    // Every control lies inside the window; the group keeps a margin on both sides.
    const QRect inWindow(control->mapTo(&window, QPoint(0, 0)), control->size());
    QVERIFY(QRect(QPoint(0, 0), window.size()).contains(inWindow));
    // The groups keep equal margins: to both sides, between them and under the last.
    if (name.startsWith(QStringLiteral("分组框"))) {
        // QRect::right() is the last pixel inside, left + width - 1, hence the extra 1. For a
        // group that is 8 + 341 - 1 = 348, and 357 - 1 - 348 = 8 equals the left margin.
        QCOMPARE(window.width() - 1 - inWindow.right(), inWindow.left());
    }
    if (name == QStringLiteral("分组框2")) {
        const QRect above = Find<QWidget>(window, "分组框1")->geometry();
        // The first group's last pixel row is 184 + 210 - 1 = 393, so the gap is 402 - 1 - 393 =
        // 8. Under the second it is 500 - 1 - 491 = 8. A new row in either group moves everything
        // below it and the window height.
        QCOMPARE(inWindow.top() - 1 - above.bottom(), inWindow.left());
        QCOMPARE(window.height() - 1 - inWindow.bottom(), inWindow.left());
    }
}

void SettingsWindowTest::opensWithStoredValues_data() {
    QTest::addColumn<QByteArray>("storedFolder");  // null: key absent
    QTest::addColumn<QByteArray>("storedChoice");
    QTest::addColumn<QString>("shownFolder");  // null: the desktop folder
    QTest::addColumn<bool>("chaptersShown");
    QTest::newRow("first start") << QByteArray() << QByteArray() << QString() << false;
    // A stored but empty folder counts as none, so the box opens with the desktop folder just as
    // if the key were absent.
    QTest::newRow("empty folder") << QByteArray("") << QByteArray("假") << QString() << false;
    QTest::newRow("folder and 真")
        << QByteArray("/srv/小说") << QByteArray("真") << QStringLiteral("/srv/小说") << true;
    // 是 is the label of the button, not the stored word. Just 真 turns the chapters on; other text,
    // like a missing key, leaves them off.
    QTest::newRow("other choice text")
        << QByteArray("/srv") << QByteArray("是") << QStringLiteral("/srv") << false;
    QTest::newRow("choice missing")
        << QByteArray("/srv") << QByteArray() << QStringLiteral("/srv") << false;
}

void SettingsWindowTest::opensWithStoredValues() {
    QFETCH(QByteArray, storedFolder);
    QFETCH(QByteArray, storedChoice);
    QFETCH(QString, shownFolder);
    QFETCH(bool, chaptersShown);
    Store(storedFolder, storedChoice);

    // The settings are stored before the window is made and the controls are read without showing
    // it, so the constructor itself has to load them.
    SettingsWindow window(SettingsFile());
    QCOMPARE(Find<QLineEdit>(window, "编辑框1")->text(),
             shownFolder.isNull() ? Desktop() : shownFolder);
    QCOMPARE(Find<QRadioButton>(window, "单选框1")->isChecked(), !chaptersShown);
    QCOMPARE(Find<QRadioButton>(window, "单选框2")->isChecked(), chaptersShown);

    // One picture is enough, so a single row takes it. currentDataTag() returns a char pointer;
    // the QByteArray makes this compare the characters and not the addresses.
    if (QTest::currentDataTag() == QByteArray("first start")) {
        window.show();
        test::Screenshot(window, QStringLiteral("settings-window"));
    }
}

void SettingsWindowTest::saveWritesBothKeysAndCloses_data() {
    QTest::addColumn<QString>("typedFolder");  // null: leave the box as it opened
    QTest::addColumn<QByteArray>("choose");    // the radio button to click, empty for none
    QTest::addColumn<QString>("savedFolder");  // null: the desktop folder
    QTest::addColumn<QByteArray>("savedChoice");
    QTest::newRow("right away") << QString() << QByteArray() << QString() << QByteArray("假");
    QTest::newRow("typed folder, 是") << QStringLiteral("/data/书库") << QByteArray("单选框2")
                                      << QStringLiteral("/data/书库") << QByteArray("真");
    // The typed folder is empty but not null, so the box really is cleared. The save must keep the
    // empty folder and not put the desktop in its place, although the next opening would show the
    // desktop.
    QTest::newRow("emptied box") << QStringLiteral("") << QByteArray("单选框1")
                                 << QStringLiteral("") << QByteArray("假");
}

void SettingsWindowTest::saveWritesBothKeysAndCloses() {
    QFETCH(QString, typedFolder);
    QFETCH(QByteArray, choose);
    QFETCH(QString, savedFolder);
    QFETCH(QByteArray, savedChoice);

    SettingsWindow window(SettingsFile());
    window.show();
    if (!typedFolder.isNull()) {
        Find<QLineEdit>(window, "编辑框1")->setText(typedFolder);
    }
    if (!choose.isEmpty()) {
        ClickRadio(Find<QRadioButton>(window, choose.constData()));
    }
    QTest::mouseClick(Find<QPushButton>(window, "按钮2"), Qt::LeftButton);

    // Comparing the whole file also shows that a save writes the controls nobody touched, and
    // writes nothing beyond them.
    QCOMPARE(SettingsBytes(),
             SavedFile(savedFolder.isNull() ? Desktop() : savedFolder, savedChoice.data()));
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

void SettingsWindowTest::closeBoxWritesNothing_data() {
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("no settings file") << false;
    QTest::newRow("settings file") << true;
}

void SettingsWindowTest::closeBoxWritesNothing() {
    QFETCH(bool, fileExists);
    if (fileExists) {
        Store("/old", "真");
    }
    const QByteArray before = SettingsBytes();

    SettingsWindow window(SettingsFile());
    window.show();
    Find<QLineEdit>(window, "编辑框1")->setText(QStringLiteral("/elsewhere"));
    // Clicks the button that is not checked, so there is a real change to throw away: the stored 真
    // opens on 单选框2, and without a file the window opens on 单选框1.
    ClickRadio(Find<QRadioButton>(window, fileExists ? "单选框1" : "单选框2"));
    window.close();

    QVERIFY(!window.isVisible());
    QCOMPARE(SettingsBytes(), before);
    // The byte comparison may not tell an empty new file from no file, so existence is checked on
    // its own.
    QCOMPARE(std::filesystem::exists(FsPath(SettingsFile())), fileExists);
}

void SettingsWindowTest::browsePutsTheChoiceIntoTheBox_data() {
    QTest::addColumn<bool>("pick");
    QTest::newRow("cancel empties the box") << false;
    QTest::newRow("picked folder, no trailing slash") << true;
}

void SettingsWindowTest::browsePutsTheChoiceIntoTheBox() {
    QFETCH(bool, pick);
    const std::filesystem::path picked = home_->path() / "书库";
    // The folder has to exist before the dialog is pointed at it and accepted.
    std::filesystem::create_directories(picked);

    SettingsWindow window(SettingsFile());
    window.show();
    QString title;
    // The watch must be in place before the click: the dialog is modal, so the click does not
    // return until something has closed it.
    test::ModalWatch<QFileDialog> watch([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        if (pick) {
            dialog.setDirectory(QString::fromStdString(picked.string()));
            // QFileDialog makes accept() protected while QDialog has it public. The function is
            // virtual, so the file dialog's own version still runs through the cast.
            static_cast<QDialog&>(dialog).accept();
        } else {
            dialog.reject();
        }
    });
    QTest::mouseClick(Find<QPushButton>(window, "按钮1"), Qt::LeftButton);

    QVERIFY(watch.Seen());
    QCOMPARE(title, QStringLiteral("选择下载路径"));
    // Cancelling does not keep the old text: the box, which opened with the desktop folder, is
    // expected to be empty afterwards.
    QCOMPARE(Find<QLineEdit>(window, "编辑框1")->text(),
             pick ? QString::fromStdString(picked.string()) : QString());
    // Browsing changes the box alone; nothing reaches the settings file until the user saves.
    QVERIFY(!std::filesystem::exists(FsPath(SettingsFile())));
}

void SettingsWindowTest::downloadControlsOpenWithStoredValues_data() {
    // Stored texts, null for an absent key; then what the controls show.
    QTest::addColumn<QByteArray>("retries");
    QTest::addColumn<QByteArray>("wait");
    QTest::addColumn<QByteArray>("parallel");
    QTest::addColumn<QByteArray>("connections");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("shownRetries");
    QTest::addColumn<int>("shownWait");
    QTest::addColumn<int>("shownParallel");
    QTest::addColumn<int>("shownConnections");
    QTest::addColumn<QString>("shownFormat");
    QTest::newRow("first start") << QByteArray() << QByteArray() << QByteArray() << QByteArray()
                                 << QByteArray() << 2 << 1000 << 1 << 4 << "TXT（GBK 文本）";
    QTest::newRow("stored values")
        << QByteArray("5") << QByteArray("250") << QByteArray("4") << QByteArray("2")
        << QByteArray("EPUB") << 5 << 250 << 4 << 2 << "EPUB（电子书）";
    // The limits themselves are accepted, and the format is matched without regard to case: utf8
    // selects the UTF8 entry.
    QTest::newRow("range ends, format in lower case")
        << QByteArray("0") << QByteArray("60000") << QByteArray("8") << QByteArray("16")
        << QByteArray("utf8") << 0 << 60000 << 8 << 16 << "UTF8（UTF-8 文本）";
    // A number outside its range gives the default, not the nearest limit: 11 retries become 2,
    // not 10, and 17 connections become 4, not 16. The book source boxes treat such values
    // differently.
    QTest::newRow("out of range") << QByteArray("11") << QByteArray("60001") << QByteArray("0")
                                  << QByteArray("17") << QByteArray("TXT") << 2 << 1000 << 1 << 4
                                  << "TXT（GBK 文本）";
    QTest::newRow("not numbers, unknown format")
        << QByteArray("-1") << QByteArray("1e3") << QByteArray("四") << QByteArray("0")
        << QByteArray("PDF") << 2 << 1000 << 1 << 4 << "TXT（GBK 文本）";
}

void SettingsWindowTest::downloadControlsOpenWithStoredValues() {
    QFETCH(QByteArray, retries);
    QFETCH(QByteArray, wait);
    QFETCH(QByteArray, parallel);
    QFETCH(QByteArray, connections);
    QFETCH(QByteArray, format);
    // Pairs the function that returns each key with its stored text. The keys are fetched when the
    // loop calls key().
    const std::pair<const Text& (*)(), QByteArray> stored[] = {{RetriesKey, retries},
                                                               {RetryWaitKey, wait},
                                                               {ParallelChaptersKey, parallel},
                                                               {ConnectionsPerHostKey, connections},
                                                               {FormatKey, format}};
    for (const auto& [key, value] : stored) {
        if (!value.isNull()) {
            WriteSetting(SettingsFile(), DownloaderSection(), key(), Utf8ToGbk(value.data()));
        }
    }

    SettingsWindow window(SettingsFile());
    QTEST(Find<QSpinBox>(window, "调节器1")->value(), "shownRetries");
    QTEST(Find<QSpinBox>(window, "调节器2")->value(), "shownWait");
    QTEST(Find<QSpinBox>(window, "调节器3")->value(), "shownParallel");
    QTEST(Find<QSpinBox>(window, "调节器4")->value(), "shownConnections");
    auto* formats = Find<QComboBox>(window, "组合框1");
    QTEST(formats->currentText(), "shownFormat");
    QStringList items;
    for (int k = 0; k < formats->count(); ++k) {
        items << formats->itemText(k);
    }
    // The order is part of the contract, since the save test picks formats by index 0, 1 and 2.
    // What gets saved is the short word before the bracket, not the entire entry.
    QCOMPARE(items,
             QStringList({QStringLiteral("TXT（GBK 文本）"), QStringLiteral("UTF8（UTF-8 文本）"),
                          QStringLiteral("EPUB（电子书）")}));
}

void SettingsWindowTest::saveWritesTheDownloadControls_data() {
    QTest::addColumn<int>("retries");  // typed into the boxes
    QTest::addColumn<int>("wait");
    QTest::addColumn<int>("parallel");
    QTest::addColumn<int>("connections");
    QTest::addColumn<int>("formatIndex");
    QTest::addColumn<QString>("savedFormat");
    QTest::newRow("lowest, UTF8") << 0 << 0 << 1 << 1 << 1 << "UTF8";
    QTest::newRow("highest, EPUB") << 10 << 60000 << 8 << 16 << 2 << "EPUB";
    // QSpinBox::setValue limits a value to the box's range, so 99 becomes 10 and 70000 becomes
    // 60000 before the save reads it.
    QTest::newRow("past the ends are held at them, TXT") << 99 << 70000 << 9 << 17 << 0 << "TXT";
}

void SettingsWindowTest::saveWritesTheDownloadControls() {
    QFETCH(int, retries);
    QFETCH(int, wait);
    QFETCH(int, parallel);
    QFETCH(int, connections);
    QFETCH(int, formatIndex);
    // With EPUB stored the combo box opens on that entry, so the rows that expect TXT or UTF8 show
    // that the choice in the box replaces the stored one.
    WriteSetting(SettingsFile(), DownloaderSection(), FormatKey(), Gbk("EPUB"));

    SettingsWindow window(SettingsFile());
    window.show();
    Find<QSpinBox>(window, "调节器1")->setValue(retries);
    Find<QSpinBox>(window, "调节器2")->setValue(wait);
    Find<QSpinBox>(window, "调节器3")->setValue(parallel);
    Find<QSpinBox>(window, "调节器4")->setValue(connections);
    Find<QComboBox>(window, "组合框1")->setCurrentIndex(formatIndex);
    QTest::mouseClick(Find<QPushButton>(window, "按钮2"), Qt::LeftButton);

    QVERIFY(!window.isVisible());
    // std::min repeats the upper limits of the boxes: min(99, 10) = 10, while the row of lowest
    // values passes through as min(0, 10) = 0.
    QCOMPARE(Stored(RetriesKey()), QString::number(std::min(retries, 10)));
    QCOMPARE(Stored(RetryWaitKey()), QString::number(std::min(wait, 60000)));
    QCOMPARE(Stored(ParallelChaptersKey()), QString::number(std::min(parallel, 8)));
    QCOMPARE(Stored(ConnectionsPerHostKey()), QString::number(std::min(connections, 16)));
    QTEST(Stored(FormatKey()), "savedFormat");
    QCOMPARE(Stored(ShowChaptersKey()), QStringLiteral("假"));
}

void SettingsWindowTest::proxyIsSavedAndUsedOrRefusedWithNothingSaved_data() {
    QTest::addColumn<QString>("typed");
    // A null QString and an empty one mean different things in this column: "" is a valid save of
    // a blank proxy, QString() a refusal.
    QTest::addColumn<QString>("saved");     // null: refused, nothing written
    QTest::addColumn<QString>("programs");  // the program's proxy after it; empty: direct
    QTest::newRow("host and port") << "proxy.lan:3128"
                                   << "proxy.lan:3128"
                                   << "http://proxy.lan:3128";
    // The spaces around the address are dropped before it is saved and used.
    QTest::newRow("socks5") << " socks5://127.0.0.1:1080 "
                            << "socks5://127.0.0.1:1080"
                            << "socks5://127.0.0.1:1080";
    QTest::newRow("blank: direct") << "  "
                                   << ""
                                   << "";
    QTest::newRow("no port") << "proxy.lan" << QString() << "";
    QTest::newRow("another scheme") << "ftp://h:21" << QString() << "";
}

void SettingsWindowTest::proxyIsSavedAndUsedOrRefusedWithNothingSaved() {
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(QString, programs);
    // The program's proxy is state of the process, not of the temporary home, so init() does not
    // clear it. It is reset here as well as at the end because a failed check returns from the
    // function early.
    SetProgramProxy(std::nullopt);
    SettingsWindow window(SettingsFile());
    window.show();
    Find<QLineEdit>(window, "编辑框2")->setText(typed);
    QString said;
    {
        // The handler has to close the message box, or the click below would never return. In the
        // accepted rows no box is expected, so said stays null.
        test::ModalWatch<QMessageBox> watch([&said](QMessageBox& box) {
            said = box.text();
            box.accept();
        });
        QTest::mouseClick(Find<QPushButton>(window, "按钮2"), Qt::LeftButton);
    }
    if (saved.isNull()) {
        QCOMPARE(said, QStringLiteral("代理地址无效：") + typed.trimmed());
        QVERIFY(window.isVisible());
        // The refusal must come before the first key is written, or a save with a bad proxy would
        // leave the other settings half stored.
        QVERIFY(SettingsBytes().isEmpty());
    } else {
        QVERIFY(said.isNull());
        QVERIFY(!window.isVisible());
        QCOMPARE(Stored(ProxyKey()), saved);
    }
    // A refused address must not become the program's proxy either: it stays unset, as it was made
    // above, and reads as empty here.
    QCOMPARE(QString::fromStdString(ProgramProxy().value_or("")), programs);
    SetProgramProxy(std::nullopt);
}

// The book sources' settings open as the search reads them and are saved in their section.
void SettingsWindowTest::sourceControlsOpenWithStoredValuesAndSave_data() {
    QTest::addColumn<QByteArray>("inFlight");  // stored, null for an absent key
    QTest::addColumn<QByteArray>("timeout");
    QTest::addColumn<int>("shownInFlight");
    QTest::addColumn<int>("shownTimeout");
    QTest::newRow("first start") << QByteArray() << QByteArray() << 16 << 15;
    QTest::newRow("stored values") << QByteArray("4") << QByteArray("60") << 4 << 60;
    // These two values are held at the nearest limit, where the download boxes go back to the
    // default: 0 becomes 1 and 301 becomes 300. Text that is no number still gives the defaults,
    // 16 and 15.
    QTest::newRow("past the ends") << QByteArray("0") << QByteArray("301") << 1 << 300;
    QTest::newRow("not numbers") << QByteArray("八") << QByteArray("1e3") << 16 << 15;
}

void SettingsWindowTest::sourceControlsOpenWithStoredValuesAndSave() {
    QFETCH(QByteArray, inFlight);
    QFETCH(QByteArray, timeout);
    // Section and keys are spelled out here rather than taken from the program, so renaming one
    // there fails this test instead of silently orphaning stored settings.
    const Text section = Utf8ToGbk("书源");
    const std::pair<const char*, QByteArray> stored[] = {{"同时搜索书源数", inFlight},
                                                         {"书源超时秒数", timeout}};
    for (const auto& [key, value] : stored) {
        if (!value.isNull()) {
            WriteSetting(SettingsFile(), section, Utf8ToGbk(key), Utf8ToGbk(value.data()));
        }
    }
    SettingsWindow window(SettingsFile());
    window.show();
    auto* inFlightBox = Find<QSpinBox>(window, "调节器5");
    auto* timeoutBox = Find<QSpinBox>(window, "调节器6");
    QTEST(inFlightBox->value(), "shownInFlight");
    QTEST(timeoutBox->value(), "shownTimeout");
    QCOMPARE(QList<int>({inFlightBox->minimum(), inFlightBox->maximum(), timeoutBox->minimum(),
                         timeoutBox->maximum()}),
             QList<int>({1, 64, 1, 300}));

    // Each box moves by one in a direction that stays in range for every row: 300 seconds goes
    // down to 299 and 1 source up to 2. The saved values therefore differ from those the window
    // opened with.
    inFlightBox->setValue(inFlightBox->value() + 1);
    timeoutBox->setValue(timeoutBox->value() - 1);
    QTest::mouseClick(Find<QPushButton>(window, "按钮2"), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    // Reads back through the loader that returns SourceSearchSettings, so window and loader must
    // agree on keys and on seconds as the unit. The raw read below then checks the section and key
    // as they stand in the file.
    const SourceSearchSettings saved = LoadSourceSearchSettings(SettingsFile());
    QCOMPARE(saved.inFlight, inFlightBox->value());
    QCOMPARE(static_cast<int>(saved.timeout.count()), timeoutBox->value());
    QCOMPARE(ToQString(ReadSetting(SettingsFile(), section, Utf8ToGbk("同时搜索书源数"))),
             QString::number(inFlightBox->value()));
}

QTEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
