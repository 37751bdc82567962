// The download window running real jobs against the stand-in, with a fixed clock for the
// log's time stamps and the settings file in a temporary home folder.
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "base/memory_result_table.h"
#include "gui/jobs/progress_window.h"
#include "gui/widgets/qt_text.h"
#include "jobs/download_job.h"
#include "jobs/update_job.h"
#include "settings/ini_file.h"
#include "settings/paths.h"
#include "shelf/bookshelf.h"
#include "tests/book/book_samples.h"
#include "tests/gui/screenshot.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stand_in_home.h"

using namespace vazoz;
using testsites::NovelInfo;

namespace {

constexpr DateTime kClock{2016, 8, 19, 8, 5, 3};
const QString kStamp = QStringLiteral("[2016-08-19 08:05:03]");

QString Log(ProgressWindow& window) {
    return window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"))->toPlainText();
}
QString Label(ProgressWindow& window) {
    return window.findChild<QLabel*>(QStringLiteral("标签1"))->text();
}
QProgressBar& Bar(ProgressWindow& window) {
    return *window.findChild<QProgressBar*>(QStringLiteral("进度条1"));
}
QProgressBar& ChapterBar(ProgressWindow& window) {
    return *window.findChild<QProgressBar*>(QStringLiteral("进度条2"));
}
QPushButton& StopButton(ProgressWindow& window) {
    return *window.findChild<QPushButton*>(QStringLiteral("按钮1"));
}

// The path part of a chapter address as the server logs it.
Text PathOf(Text url) {
    if (url.starts_with("http://")) {
        url.erase(0, 7);
    }
    return url.substr(url.find('/'));
}

}  // namespace

class ProgressWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void finishedJobShowsLabelBarAndLog_data();
    void finishedJobShowsLabelBarAndLog();
    void closingDuringJobEndsItAtOnce_data();
    void closingDuringJobEndsItAtOnce();
    void closedDownloadIsFinishedByTheUpdate_data();
    void closedDownloadIsFinishedByTheUpdate();

  private:
    // The novels of `sites` ("A", "B"), one per letter, as rows 1.. of the table.
    std::vector<const NovelInfo*> Pick(const QString& sites) const;
    std::unique_ptr<ProgressWindow> Start(const std::vector<const NovelInfo*>& novels,
                                          bool chapterLines);
    DownloadEnvironment Environment() const;
    bool Requested(const Text& url) const;
    std::filesystem::path FileOf(const NovelInfo& novel) const {
        return downloads_ / FsPath(novel.title + ".txt");
    }

    std::unique_ptr<test::StandInHome> home_;
    testsites::StandIn* standIn_ = nullptr;
    std::filesystem::path downloads_;
};

void ProgressWindowTest::init() {
    testsites::StandInOptions options;
    options.novels = 4;
    options.chapters = 3;
    home_ = std::make_unique<test::StandInHome>(options);
    standIn_ = &home_->standIn();
    downloads_ = home_->path() / "下载";
    std::filesystem::create_directories(downloads_);
    WriteSetting(SettingsFile(), DownloaderSection(), FolderKey(), FromFsPath(downloads_));
}

void ProgressWindowTest::cleanup() {
    home_.reset();
}

std::vector<const NovelInfo*> ProgressWindowTest::Pick(const QString& sites) const {
    std::vector<const NovelInfo*> picked;
    for (QChar letter : sites) {
        const testsites::Site site = letter == u'A' ? testsites::Site::A : testsites::Site::B;
        for (const NovelInfo& novel : standIn_->Novels()) {
            // Each novel gets a file of its own: titles shared with another novel, or holding
            // a "/", are left to the download's own tests.
            if (novel.site == site && novel.title.find('/') == Text::npos &&
                standIn_->NovelsTitled(novel.title).size() == 1 &&
                std::find(picked.begin(), picked.end(), &novel) == picked.end()) {
                picked.push_back(&novel);
                break;
            }
        }
    }
    return picked;
}

std::unique_ptr<ProgressWindow> ProgressWindowTest::Start(
    const std::vector<const NovelInfo*>& novels, bool chapterLines) {
    WriteSetting(SettingsFile(), DownloaderSection(), ShowChaptersKey(),
                 Gbk(chapterLines ? "真" : "假"));
    auto table = std::make_shared<MemoryResultTable>();
    for (const NovelInfo* novel : novels) {
        const int row = table->GridRowCount();
        table->AppendGridRow();
        table->SetCellText(row, kTitleColumn, novel->title);
        table->AppendHiddenItem();
        table->SetHiddenText(row - 1, kUrlColumn, novel->url);
        table->SetHiddenText(row - 1, kSourceColumn, novel->source);
    }
    const int rows = static_cast<int>(novels.size());
    auto window = std::make_unique<ProgressWindow>(
        DownloadProgressJob(table, SelectionRange{1, rows}, Environment()));
    window->show();
    return window;
}

DownloadEnvironment ProgressWindowTest::Environment() const {
    DownloadEnvironment env;
    env.sites = LoadSiteSettings();
    env.settingsFile = SettingsFile();
    env.now = [] { return kClock; };
    return env;
}

bool ProgressWindowTest::Requested(const Text& url) const {
    for (const testsites::LoggedRequest& request : standIn_->Requests()) {
        if (request.Path() == PathOf(url)) {
            return true;
        }
    }
    return false;
}

// The controls of the first form keep their places; the chapters' bar sits in the gap below
// the novels' bar and 停止 in a row of its own below the log.
void ProgressWindowTest::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::newRow("进度条1") << "进度条1" << QRect(8, 5, 288, 24) << QString();
    QTest::newRow("标签1") << "标签1" << QRect(302, 5, 65, 23) << QString();
    QTest::newRow("编辑框1") << "编辑框1" << QRect(7, 38, 360, 202) << QString();
    QTest::newRow("进度条2") << "进度条2" << QRect(8, 31, 288, 5) << QString();
    QTest::newRow("按钮1") << "按钮1" << QRect(287, 246, 80, 28) << "停止";
}

void ProgressWindowTest::layout() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    ProgressWindow window([](DownloadSink&, StopToken) {});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.frameGeometry(), QRect(50, 50, 381, 319));
    QCOMPARE(window.windowTitle(), QString());
    auto* control = window.findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->geometry(), place);
    if (!text.isNull()) {
        QCOMPARE(control->property("text").toString(), text);
    }
}

void ProgressWindowTest::finishedJobShowsLabelBarAndLog_data() {
    QTest::addColumn<QString>("sites");
    QTest::addColumn<bool>("chapterLines");
    QTest::addColumn<int>("slowChapterMs");
    QTest::newRow("one novel of each site") << "AB" << false << 0;
    QTest::newRow("chapter lines") << "BA" << true << 0;
    QTest::newRow("slow chapter, whole seconds") << "A" << false << 2300;
}

void ProgressWindowTest::finishedJobShowsLabelBarAndLog() {
    QFETCH(QString, sites);
    QFETCH(bool, chapterLines);
    QFETCH(int, slowChapterMs);
    const std::vector<const NovelInfo*> novels = Pick(sites);
    QCOMPARE(novels.size(), std::size_t(sites.size()));
    if (slowChapterMs > 0) {
        standIn_->SetFault(standIn_->Chapter(*novels[0], 2).url,
                           testsites::Fault::Delay(std::chrono::milliseconds(slowChapterMs)));
    }

    QElapsedTimer wall;
    wall.start();
    std::unique_ptr<ProgressWindow> window = Start(novels, chapterLines);
    QSignalSpy finished(window.get(), &ProgressWindow::jobFinished);
    QVERIFY(finished.wait(20000));
    const qint64 wallSeconds = wall.elapsed() / 1000;

    const int count = static_cast<int>(novels.size());
    QCOMPARE(Label(*window), QStringLiteral("%1\\%1").arg(count));
    QCOMPARE(Bar(*window).maximum(), count);
    QCOMPARE(Bar(*window).value(), count);
    const int lastChapters = static_cast<int>(standIn_->Chapters(*novels.back()).size());
    QCOMPARE(ChapterBar(*window).maximum(), lastChapters);
    QCOMPARE(ChapterBar(*window).value(), lastChapters);
    QVERIFY(!StopButton(*window).isEnabled());

    const int seconds = window->ElapsedSeconds();
    QVERIFY2(seconds <= wallSeconds, qPrintable(QStringLiteral("%1 s counted").arg(seconds)));
    if (slowChapterMs > 0) {
        QVERIFY(seconds >= 1);
    }
    QString expected;
    for (const NovelInfo* novel : novels) {
        const QString title = ToQString(novel->title);
        expected += kStamp + QStringLiteral("正在下载：《%1》\n").arg(title);
        for (const testsites::ChapterInfo& chapter : standIn_->Chapters(*novel)) {
            if (chapterLines) {
                expected += QStringLiteral("章节：%1 下载完成\n").arg(ToQString(chapter.title));
            }
        }
        expected += kStamp + QStringLiteral("《%1》下载完成\n").arg(title);
        QCOMPARE(test::ReadBytes(FileOf(*novel)), standIn_->DownloadedFile(*novel));
    }
    expected += kStamp + QStringLiteral("共用时：%1秒").arg(seconds);
    QCOMPARE(Log(*window), expected);

    if (chapterLines) {
        test::Screenshot(*window, QStringLiteral("download-window"));
    }
}

void ProgressWindowTest::closingDuringJobEndsItAtOnce_data() {
    QTest::addColumn<bool>("stopButton");  // else the close box
    QTest::newRow("close box") << false;
    QTest::newRow("停止") << true;
}

// Both ways end the job at once; after 停止 the window stays open and says how far the novel
// got.
void ProgressWindowTest::closingDuringJobEndsItAtOnce() {
    QFETCH(bool, stopButton);
    const std::vector<const NovelInfo*> novels = Pick(QStringLiteral("AB"));
    const std::chrono::milliseconds stall(2000);
    const testsites::ChapterInfo second = standIn_->Chapter(*novels[0], 2);
    standIn_->SetFault(second.url, testsites::Fault::Delay(stall));
    // One novel at a time: the second is not begun while the first waits.
    WriteSetting(SettingsFile(), DownloaderSection(), ConnectionsPerHostKey(), "1");

    std::unique_ptr<ProgressWindow> window = Start(novels, true);
    QSignalSpy finished(window.get(), &ProgressWindow::jobFinished);
    QTRY_VERIFY_WITH_TIMEOUT(Requested(second.url), 10000);
    QElapsedTimer sinceRequest;
    sinceRequest.start();
    QTRY_VERIFY(Log(*window).contains(QStringLiteral("章节：")));
    QCOMPARE(Label(*window), QStringLiteral("0\\2"));
    QCOMPARE(Bar(*window).value(), 0);
    const int chapters = static_cast<int>(standIn_->Chapters(*novels[0]).size());
    QTRY_COMPARE(ChapterBar(*window).value(), 1);
    QCOMPARE(ChapterBar(*window).maximum(), chapters);
    QString logAtClose = Log(*window);
    const std::size_t requestsAtClose = standIn_->Requests().size();

    QElapsedTimer closing;
    closing.start();
    if (stopButton) {
        QTest::mouseClick(&StopButton(*window), Qt::LeftButton);
        QVERIFY(!StopButton(*window).isEnabled());
        logAtClose += kStamp + QStringLiteral("《%1》已停止：已保存 1/%2 章\n")
                                   .arg(ToQString(novels[0]->title))
                                   .arg(chapters);
        QTRY_COMPARE(Log(*window), logAtClose);
    } else {
        window->close();
    }
    QVERIFY(closing.elapsed() < 500);
    QCOMPARE(window->isVisible(), stopButton);

    // Past the moment the stalled page would have arrived: nothing more was requested, written
    // or shown.
    QTest::qWait(int(std::max<qint64>(300, stall.count() + 300 - sinceRequest.elapsed())));
    QCOMPARE(standIn_->Requests().size(), requestsAtClose);
    QCOMPARE(Log(*window), logAtClose);
    QCOMPARE(Label(*window), QStringLiteral("0\\2"));
    QCOMPARE(ChapterBar(*window).value(), 1);
    QCOMPARE(finished.count(), 0);
    if (stopButton) {
        test::Screenshot(*window, QStringLiteral("download-window-stopped"));
    }
    QCOMPARE(test::ReadBytes(FileOf(*novels[0])), standIn_->Chapter(*novels[0], 1).record);
    QVERIFY(!std::filesystem::exists(FileOf(*novels[1])));

    closing.restart();
    window.reset();
    QVERIFY2(closing.elapsed() < 1000, "the worker did not end promptly");
}

void ProgressWindowTest::closedDownloadIsFinishedByTheUpdate_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("text file") << "TXT";
    QTest::newRow("EPUB") << "EPUB";
}

// The window closed while a chapter in the middle is on its way stops the download with only
// whole chapters kept; the update then makes the same book as one clean download.
void ProgressWindowTest::closedDownloadIsFinishedByTheUpdate() {
    QFETCH(QString, format);
    const bool epub = format == QStringLiteral("EPUB");
    WriteSetting(SettingsFile(), DownloaderSection(), FormatKey(), FromQString(format));
    const NovelInfo& novel = *Pick(QStringLiteral("B")).at(0);
    const std::filesystem::path book =
        epub ? downloads_ / FsPath(novel.title + ".epub") : FileOf(novel);
    const testsites::ChapterInfo middle = standIn_->Chapter(novel, 2);
    standIn_->SetFault(middle.url, testsites::Fault::Delay(std::chrono::milliseconds(1500)));

    std::unique_ptr<ProgressWindow> window = Start({&novel}, false);
    QTRY_VERIFY_WITH_TIMEOUT(Requested(middle.url), 10000);
    window->close();
    window.reset();
    standIn_->ClearFaults();
    if (epub) {
        QVERIFY(std::filesystem::is_empty(downloads_));
    } else {
        QCOMPARE(test::ReadBytes(book), standIn_->Chapter(novel, 1).record);
    }

    ShelfId id = 0;
    {
        ShelfResult<Bookshelf> opening = Bookshelf::Open(DefaultShelfFile());
        QVERIFY(opening.has_value());
        const std::vector<ShelfEntry> entries = opening->All().value();
        QCOMPARE(entries.size(), std::size_t(1));
        QVERIFY(!entries[0].complete);
        QCOMPARE(entries[0].chaptersWritten, 1);
        id = entries[0].id;
    }
    const std::filesystem::path shelfFile = DefaultShelfFile();
    const DownloadEnvironment env = Environment();
    ProgressWindow update([shelfFile, id, env](DownloadSink& sink, StopToken stop) {
        UpdateJob(shelfFile, {id}, sink, env, stop);
    });
    update.show();
    QSignalSpy finished(&update, &ProgressWindow::jobFinished);
    QVERIFY(finished.wait(20000));
    QVERIFY2(Log(update).contains(
                 QStringLiteral("《%1》更新完成：新增 2 章").arg(ToQString(novel.title))),
             qPrintable(Log(update)));

    // Only the book itself: no temporary file beside it.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(downloads_)) {
        files.push_back(entry.path());
    }
    QCOMPARE(files, std::vector<std::filesystem::path>{book});
    if (!epub) {
        QCOMPARE(test::ReadBytes(book), standIn_->DownloadedFile(novel));
        return;
    }
    const test::EpubReader reader(book);
    QVERIFY(reader.IsOpen());
    const std::vector<testsites::ChapterInfo> chapters = standIn_->Chapters(novel);
    QCOMPARE(test::ElementTexts(reader.Entry("OEBPS/nav.xhtml").value_or(""), ".xhtml\">", "</a>")
                 .size(),
             chapters.size());
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "OEBPS/chapter-%05d.xhtml", static_cast<int>(i) + 1);
        const std::string page = reader.Entry(name).value_or("");
        QCOMPARE(test::ElementTexts(page, "<h1>", "</h1>"),
                 std::vector<std::string>{GbkToUtf8(chapters[i].title)});
        // The record is the title, an empty line, the text and a closing line break.
        const Text& record = chapters[i].record;
        const std::size_t head = chapters[i].title.size() + 4;
        QCOMPARE(test::ElementTexts(page, "<p>", "</p>"),
                 test::ExpectedParagraphs(record.substr(head, record.size() - head - 2)));
    }
}

QTEST_MAIN(ProgressWindowTest)
#include "progress_window_test.moc"
