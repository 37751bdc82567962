// The bookshelf window over a real shelf file in a temporary home folder whose settings send
// every host to the loopback stand-in; the novels' files are real files.
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QUrl>
#include <QtTest>
#include <ctime>
#include <fstream>

#include "gui/jobs/progress_window.h"
#include "gui/shelf/bookshelf_window.h"
#include "gui/widgets/qt_text.h"
#include "net/encoding.h"
#include "settings/ini_file.h"
#include "settings/paths.h"
#include "shelf/bookshelf.h"
#include "shelf/sqlite_connection.h"
#include "tests/gui/modal_watch.h"
#include "tests/gui/screenshot.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stand_in_home.h"

using namespace vazoz;
using testsites::NovelInfo;

namespace {

// 2016-08-19 08:05:03 in the zone the test fixes (UTC+8).
constexpr std::chrono::sys_seconds kUpdated{std::chrono::seconds(1471565103)};

template <class Control>
Control* Find(QWidget& window, const char* name) {
    auto* control = window.findChild<Control*>(QString::fromUtf8(name));
    if (control == nullptr) {
        qFatal("no control %s", name);
    }
    return control;
}

QTableWidget* Table(BookshelfWindow& window) {
    return Find<QTableWidget>(window, "高级表格1");
}

QStringList RowTexts(QTableWidget* table, int row) {
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem* item = table->item(row, column);
        texts << (item != nullptr ? item->text() : QStringLiteral("<none>"));
    }
    return texts;
}

void ClickRow(QTableWidget* table, int row) {
    const QRect place = table->visualRect(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, place.center());
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Takes the folders the desktop is asked to open.
class FolderOpener : public QObject {
    Q_OBJECT

  public:
    QList<QUrl> opened;

  public slots:
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

class BookshelfWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        zone_.emplace("TZ", "CST-8");
        tzset();
    }
    void cleanupTestCase() {
        zone_.reset();
        tzset();
    }
    void init();
    void cleanup() { home_.reset(); }

    void tableShowsTheShelf();
    void columnsFitTheirTexts();
    void buttonsThatActOnTheSelectionNeedOne();
    void emptyShelfOffersNoButton();
    void unusableShelfShowsItsProblem_data();
    void unusableShelfShowsItsProblem();
    void removeAsksFirstAndKeepsTheFile_data();
    void removeAsksFirstAndKeepsTheFile();
    void openFolderHandsTheFoldersAddressToTheDesktop();
    void openFolderSaysSoWhenNoFileManagerStarts();
    void checkRunsOnAWorkerAndShowsTheNewTotals();
    void checkMarksNewChaptersAndFailedLists_data();
    void checkMarksNewChaptersAndFailedLists();
    void updateAppendsTheMissingChapters_data();
    void updateAppendsTheMissingChapters();

  private:
    // The novels of site A, then site B, each with a file of its own name.
    std::vector<const NovelInfo*> Novels() const;
    std::filesystem::path FileOf(const NovelInfo& novel) const {
        return downloads_ / FsPath(novel.title + ".txt");
    }
    // Writes the first `written` chapter records of `novel` to its file and records them on the
    // shelf, as a download stopped after them leaves both.
    ShelfId PutOnShelf(const NovelInfo& novel, int written, int listed, bool complete,
                       bool updated);
    std::unique_ptr<BookshelfWindow> Open() {
        DownloadEnvironment env;
        env.sites = LoadSiteSettings();
        env.settingsFile = SettingsFile();
        auto window = std::make_unique<BookshelfWindow>(DefaultShelfFile(), env);
        window->show();
        return window;
    }

    std::optional<test::ScopedEnv> zone_;
    std::unique_ptr<test::StandInHome> home_;
    std::filesystem::path downloads_;
};

void BookshelfWindowTest::init() {
    testsites::StandInOptions options;
    options.novels = 4;
    options.chapters = 3;
    home_ = std::make_unique<test::StandInHome>(options);
    downloads_ = home_->path() / "下载";
    std::filesystem::create_directories(downloads_);
    WriteSetting(SettingsFile(), DownloaderSection(), FolderKey(), FromFsPath(downloads_));
}

std::vector<const NovelInfo*> BookshelfWindowTest::Novels() const {
    std::vector<const NovelInfo*> picked;
    for (testsites::Site site : {testsites::Site::A, testsites::Site::B}) {
        for (const NovelInfo& novel : home_->standIn().Novels()) {
            if (novel.site == site && !novel.hardCase && novel.title.find('/') == Text::npos &&
                home_->standIn().NovelsTitled(novel.title).size() == 1) {
                picked.push_back(&novel);
                break;
            }
        }
    }
    return picked;
}

ShelfId BookshelfWindowTest::PutOnShelf(const NovelInfo& novel, int written, int listed,
                                        bool complete, bool updated) {
    ShelfResult<Bookshelf> opening = Bookshelf::Open(DefaultShelfFile());
    if (!opening) {
        qFatal("no shelf: %s",
               GbkToUtf8(ShelfProblemText(DefaultShelfFile(), opening.error())).c_str());
    }
    Bookshelf& shelf = *opening;
    // The shelf the window is to show is this test's own: a call that fails makes every
    // figure after it meaningless.
    auto must = [](const ShelfResult<bool>& done, const char* what) {
        if (!done) {
            qFatal("the shelf refused %s", what);
        }
    };
    const ShelfResult<ShelfId> put = shelf.Put(
        {novel.title, novel.source, novel.url, novel.author, FileOf(novel), BookFormat::kGbkText});
    if (!put) {
        qFatal("the shelf refused the novel");
    }
    const ShelfId id = *put;
    std::string bytes;
    for (int k = 0; k < written; ++k) {
        const testsites::ChapterInfo chapter = home_->standIn().Chapter(novel, k + 1);
        bytes += chapter.record;
        must(shelf.RecordChapter(
                 id, {k, chapter.url, chapter.title, static_cast<std::int64_t>(bytes.size())}),
             "a chapter");
    }
    WriteFile(FileOf(novel), bytes);
    must(shelf.SetListedCount(id, listed), "the listed count");
    must(shelf.SetComplete(id, complete), "the completeness");
    if (updated) {
        must(shelf.SetUpdated(id, kUpdated), "the time of the update");
    }
    return id;
}

void BookshelfWindowTest::tableShowsTheShelf() {
    const std::vector<const NovelInfo*> novels = Novels();
    QCOMPARE(novels.size(), std::size_t(2));
    PutOnShelf(*novels[0], 3, 3, true, true);
    PutOnShelf(*novels[1], 1, 3, false, false);

    std::unique_ptr<BookshelfWindow> window = Open();
    QCOMPARE(window->windowTitle(), QStringLiteral("书架"));
    QTableWidget* table = Table(*window);
    QVERIFY(table->isVisible());
    QVERIFY(!Find<QLabel>(*window, "标签1")->isVisible());
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column) {
        headers << table->horizontalHeaderItem(column)->text();
    }
    QCOMPARE(headers, QStringList({QStringLiteral("书名"), QStringLiteral("来源"),
                                   QStringLiteral("章节"), QStringLiteral("状态"),
                                   QStringLiteral("最近更新"), QStringLiteral("检查")}));
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(RowTexts(table, 0), QStringList({ToQString(novels[0]->title), QStringLiteral("笔趣阁"),
                                              QStringLiteral("3/3"), QStringLiteral("完成"),
                                              QStringLiteral("2016-08-19 08:05:03"), QString()}));
    QCOMPARE(RowTexts(table, 1),
             QStringList({ToQString(novels[1]->title), QStringLiteral("乐文"),
                          QStringLiteral("1/3"), QStringLiteral("未完成"), QString(), QString()}));
    QStringList captions;
    for (const char* name : {"按钮1", "按钮2", "按钮3", "按钮4", "按钮5"}) {
        captions << Find<QPushButton>(*window, name)->text();
    }
    QCOMPARE(captions, QStringList({QStringLiteral("检查更新"), QStringLiteral("更新"),
                                    QStringLiteral("全部更新"), QStringLiteral("打开文件夹"),
                                    QStringLiteral("移出书架")}));
    test::Screenshot(*window, QStringLiteral("bookshelf-opened"));
}

// Every column is as wide as its header and its texts, a rule source's long name among them,
// before and after a check; the check column takes what the others leave.
void BookshelfWindowTest::columnsFitTheirTexts() {
    const std::vector<const NovelInfo*> novels = Novels();
    PutOnShelf(*novels[0], 3, 3, true, true);
    NovelInfo fromRules = *novels[1];
    fromRules.title += Gbk("外传");
    fromRules.source = Utf8ToWholeText("📚拾光书库");
    PutOnShelf(fromRules, 1, 3, false, false);
    std::unique_ptr<BookshelfWindow> window = Open();
    QTableWidget* table = Table(*window);
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("📚拾光书库"));
    const auto expectFitting = [table](const char* when) {
        const QHeaderView* header = table->horizontalHeader();
        for (int column = 0; column + 1 < table->columnCount(); ++column) {
            int needed = header->sectionSizeHint(column);
            QStyleOptionViewItem option;
            option.initFrom(table);
            option.widget = table;
            for (int row = 0; row < table->rowCount(); ++row) {
                const QModelIndex index = table->model()->index(row, column);
                needed = std::max(needed, table->itemDelegate()->sizeHint(option, index).width());
            }
            QVERIFY2(header->sectionSize(column) >= needed,
                     qPrintable(QStringLiteral("%1: column %2 is %3 wide, its texts need %4")
                                    .arg(QString::fromUtf8(when))
                                    .arg(column)
                                    .arg(header->sectionSize(column))
                                    .arg(needed)));
        }
        const int last = table->columnCount() - 1;
        QCOMPARE(header->sectionPosition(last) + header->sectionSize(last),
                 table->viewport()->width());
    };
    expectFitting("opened");
    QSignalSpy finished(window.get(), &BookshelfWindow::checkFinished);
    QTest::mouseClick(Find<QPushButton>(*window, "按钮1"), Qt::LeftButton);
    QVERIFY(finished.wait(20000));
    expectFitting("checked");
    test::Screenshot(*window, QStringLiteral("bookshelf-columns"));
}

void BookshelfWindowTest::buttonsThatActOnTheSelectionNeedOne() {
    const std::vector<const NovelInfo*> novels = Novels();
    PutOnShelf(*novels[0], 3, 3, true, true);
    std::unique_ptr<BookshelfWindow> window = Open();
    const auto enabled = [&window] {
        QList<bool> states;
        for (const char* name : {"按钮1", "按钮2", "按钮3", "按钮4", "按钮5"}) {
            states << Find<QPushButton>(*window, name)->isEnabled();
        }
        return states;
    };
    // 检查更新 and 全部更新 act on the whole shelf; 更新, 打开文件夹 and 移出书架 on the selection.
    QCOMPARE(enabled(), QList<bool>({true, false, true, false, false}));
    ClickRow(Table(*window), 0);
    QCOMPARE(enabled(), QList<bool>({true, true, true, true, true}));
    test::Screenshot(*window, QStringLiteral("bookshelf-selected"));
    Table(*window)->clearSelection();
    QCOMPARE(enabled(), QList<bool>({true, false, true, false, false}));
}

void BookshelfWindowTest::emptyShelfOffersNoButton() {
    std::unique_ptr<BookshelfWindow> window = Open();
    QCOMPARE(Table(*window)->rowCount(), 0);
    for (const char* name : {"按钮1", "按钮2", "按钮3", "按钮4", "按钮5"}) {
        QVERIFY2(!Find<QPushButton>(*window, name)->isEnabled(), name);
    }
}

void BookshelfWindowTest::unusableShelfShowsItsProblem_data() {
    QTest::addColumn<QByteArray>("content");  // null: an SQLite file of a newer version
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a shelf") << QByteArray("书名\t来源\r\n这不是数据库\r\n") << QString();
    QTest::newRow("newer version") << QByteArray() << QString();
}

void BookshelfWindowTest::unusableShelfShowsItsProblem() {
    QFETCH(QByteArray, content);
    const std::filesystem::path file = DefaultShelfFile();
    if (content.isNull()) {
        SqliteConnection db(file);
        QVERIFY(db.Execute("PRAGMA user_version = 99"));
    } else {
        WriteFile(file, content.toStdString());
    }
    const std::string before = test::ReadBytes(file);
    const ShelfResult<Bookshelf> opening = Bookshelf::Open(file);
    QVERIFY(!opening);
    const Text problem = ShelfProblemText(file, opening.error());
    QVERIFY(GbkToUtf8(problem).starts_with("书架文件无法读取："));

    std::unique_ptr<BookshelfWindow> window = Open();
    auto* label = Find<QLabel>(*window, "标签1");
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), ToQString(problem));
    QVERIFY(!Table(*window)->isVisible());
    for (const char* name : {"按钮1", "按钮2", "按钮3", "按钮4", "按钮5"}) {
        QVERIFY(!Find<QPushButton>(*window, name)->isEnabled());
    }
    window.reset();
    QCOMPARE(test::ReadBytes(file), before);
}

void BookshelfWindowTest::removeAsksFirstAndKeepsTheFile_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void BookshelfWindowTest::removeAsksFirstAndKeepsTheFile() {
    QFETCH(bool, yes);
    const std::vector<const NovelInfo*> novels = Novels();
    PutOnShelf(*novels[0], 2, 3, false, true);
    PutOnShelf(*novels[1], 3, 3, true, true);
    const std::string fileBefore = test::ReadBytes(FileOf(*novels[0]));

    std::unique_ptr<BookshelfWindow> window = Open();
    ClickRow(Table(*window), 0);
    QString title;
    QString question;
    test::ModalWatch<QMessageBox> watch([&](QMessageBox& box) {
        title = box.windowTitle();
        question = box.text();
        box.button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    QTest::mouseClick(Find<QPushButton>(*window, "按钮5"), Qt::LeftButton);

    QVERIFY(watch.Seen());
    QCOMPARE(title, QStringLiteral("移出书架"));
    QVERIFY2(question.contains(QStringLiteral("《%1》").arg(ToQString(novels[0]->title))),
             qPrintable(question));
    QTableWidget* table = Table(*window);
    QCOMPARE(table->rowCount(), yes ? 1 : 2);
    QCOMPARE(table->item(0, 0)->text(), ToQString(novels[yes ? 1 : 0]->title));
    ShelfResult<Bookshelf> opening = Bookshelf::Open(DefaultShelfFile());
    QVERIFY(opening);
    QCOMPARE(opening->All().value().size(), std::size_t(yes ? 1 : 2));
    QCOMPARE(test::ReadBytes(FileOf(*novels[0])), fileBefore);
}

void BookshelfWindowTest::openFolderHandsTheFoldersAddressToTheDesktop() {
    const std::vector<const NovelInfo*> novels = Novels();
    PutOnShelf(*novels[0], 1, 3, false, false);
    FolderOpener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");

    std::unique_ptr<BookshelfWindow> window = Open();
    QTest::mouseClick(Find<QPushButton>(*window, "按钮4"), Qt::LeftButton);
    QVERIFY(opener.opened.isEmpty());  // no row selected
    ClickRow(Table(*window), 0);
    QTest::mouseClick(Find<QPushButton>(*window, "按钮4"), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    QCOMPARE(opener.opened.size(), 1);
    QCOMPARE(opener.opened[0].scheme(), QStringLiteral("file"));
    QCOMPARE(opener.opened[0].toLocalFile(), QString::fromStdString(downloads_.string()));
}

void BookshelfWindowTest::openFolderSaysSoWhenNoFileManagerStarts() {
    const std::vector<const NovelInfo*> novels = Novels();
    PutOnShelf(*novels[0], 1, 3, false, false);
    // Without a program to open folders with (no xdg-open on the PATH) nothing can start.
    const test::ScratchFolder noPrograms;
    const test::ScopedEnv path("PATH", noPrograms.path().string());

    std::unique_ptr<BookshelfWindow> window = Open();
    ClickRow(Table(*window), 0);
    QString title;
    QString message;
    test::ModalWatch<QMessageBox> watch([&](QMessageBox& box) {
        title = box.windowTitle();
        message = box.text();
        test::Screenshot(box, QStringLiteral("bookshelf-no-file-manager"));
        box.accept();
    });
    QTest::mouseClick(Find<QPushButton>(*window, "按钮4"), Qt::LeftButton);

    QVERIFY(watch.Seen());
    QCOMPARE(title, QStringLiteral("打开文件夹"));
    QCOMPARE(message, QStringLiteral("无法启动文件管理器。文件夹：") +
                          QString::fromStdString(downloads_.string()));
}

void BookshelfWindowTest::checkRunsOnAWorkerAndShowsTheNewTotals() {
    const std::vector<const NovelInfo*> novels = Novels();
    PutOnShelf(*novels[0], 1, 1, false, false);
    PutOnShelf(*novels[1], 3, 3, true, false);
    // A slow list page: the click must return long before it arrives.
    home_->standIn().SetFault(novels[0]->url,
                              testsites::Fault::Delay(std::chrono::milliseconds(800)));

    std::unique_ptr<BookshelfWindow> window = Open();
    QSignalSpy finished(window.get(), &BookshelfWindow::checkFinished);
    auto* check = Find<QPushButton>(*window, "按钮1");
    QElapsedTimer click;
    click.start();
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(click.elapsed() < 400);
    QVERIFY(!check->isEnabled());
    QVERIFY(finished.wait(20000));
    QVERIFY(check->isEnabled());

    QCOMPARE(Table(*window)->item(0, 2)->text(), QStringLiteral("1/3"));
    QCOMPARE(Table(*window)->item(1, 2)->text(), QStringLiteral("3/3"));
    QCOMPARE(test::ReadBytes(FileOf(*novels[0])), home_->standIn().Chapter(*novels[0], 1).record);
}

void BookshelfWindowTest::checkMarksNewChaptersAndFailedLists_data() {
    QTest::addColumn<int>("fault");  // the status the second novel's list answers; 0: none
    QTest::addColumn<QString>("secondMark");
    QTest::addColumn<QString>("picture");  // the README shows the second
    QTest::newRow("both lists arrive")
        << 0 << QStringLiteral("已是最新") << QStringLiteral("bookshelf-checked");
    QTest::newRow("the second list fails")
        << 500 << QStringLiteral("检查失败：服务器错误 500") << QStringLiteral("bookshelf-window");
}

void BookshelfWindowTest::checkMarksNewChaptersAndFailedLists() {
    QFETCH(int, fault);
    QFETCH(QString, secondMark);
    QFETCH(QString, picture);
    WriteSetting(SettingsFile(), DownloaderSection(), RetriesKey(), "0");
    const std::vector<const NovelInfo*> novels = Novels();
    PutOnShelf(*novels[0], 1, 1, false, false);
    PutOnShelf(*novels[1], 3, 3, true, true);
    if (fault != 0) {
        home_->standIn().SetFault(novels[1]->url, testsites::Fault::Status(fault, ""));
    }

    std::unique_ptr<BookshelfWindow> window = Open();
    QSignalSpy finished(window.get(), &BookshelfWindow::checkFinished);
    QTest::mouseClick(Find<QPushButton>(*window, "按钮1"), Qt::LeftButton);
    QVERIFY(finished.wait(20000));

    QTableWidget* table = Table(*window);
    QCOMPARE(table->item(0, 5)->text(), QStringLiteral("有更新：+2"));
    QCOMPARE(table->item(1, 5)->text(), secondMark);
    // A list that failed leaves what the shelf knew.
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("3/3"));
    test::Screenshot(*window, picture);
}

void BookshelfWindowTest::updateAppendsTheMissingChapters_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<bool>("bothGrow");
    QTest::newRow("更新 the selected row") << QByteArray("按钮2") << false;
    QTest::newRow("全部更新") << QByteArray("按钮3") << true;
}

void BookshelfWindowTest::updateAppendsTheMissingChapters() {
    QFETCH(QByteArray, button);
    QFETCH(bool, bothGrow);
    const std::vector<const NovelInfo*> novels = Novels();
    // Each novel was stopped after its first chapter; the site lists three.
    PutOnShelf(*novels[0], 1, 1, false, false);
    PutOnShelf(*novels[1], 1, 1, false, false);
    const Text whole = home_->standIn().DownloadedFile(*novels[0]);
    const Text firstOnly = home_->standIn().Chapter(*novels[1], 1).record;

    std::unique_ptr<BookshelfWindow> window = Open();
    ClickRow(Table(*window), 0);
    bool ended = false;
    test::ModalWatch<ProgressWindow> watch([&](ProgressWindow& progress) {
        // The job's last line ends the wait; the window closes whatever came, so that a job
        // that never ends fails the test instead of hanging it.
        const auto* log = progress.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
        ended = QTest::qWaitFor(
            [log] { return log->toPlainText().contains(QStringLiteral("共用时：")); }, 20000);
        progress.close();
    });
    QTest::mouseClick(Find<QPushButton>(*window, button.constData()), Qt::LeftButton);

    QVERIFY(watch.Seen());
    QVERIFY(ended);
    QCOMPARE(test::ReadBytes(FileOf(*novels[0])), whole);
    QCOMPARE(test::ReadBytes(FileOf(*novels[1])),
             bothGrow ? home_->standIn().DownloadedFile(*novels[1]) : firstOnly);
    // The window read the shelf again when the progress window closed.
    QCOMPARE(Table(*window)->item(0, 2)->text(), QStringLiteral("3/3"));
    QCOMPARE(Table(*window)->item(0, 3)->text(), QStringLiteral("完成"));
    QCOMPARE(Table(*window)->item(1, 2)->text(),
             bothGrow ? QStringLiteral("3/3") : QStringLiteral("1/1"));
}

QTEST_MAIN(BookshelfWindowTest)
#include "bookshelf_window_test.moc"
