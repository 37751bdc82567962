// The main window: its controls as laid out, the popup menu's rules, the caption of 按钮2 as
// the state of the ranking run, and searches (of the built-in sites and of the rule sources of
// the cache folder) and ranking runs against the loopback stand-in.
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "catalogue/search.h"
#include "catalogue/search_word.h"
#include "gui/jobs/progress_window.h"
#include "gui/main/explore_chooser.h"
#include "gui/main/main_window.h"
#include "gui/shelf/bookshelf_window.h"
#include "gui/sources/sources_window.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/result_grid_view.h"
#include "net/encoding.h"
#include "net/http.h"
#include "settings/ini_file.h"
#include "settings/paths.h"
#include "shelf/bookshelf.h"
#include "sites/biquge/biquge_source.h"
#include "sites/lewen/lewen_source.h"
#include "sites/rules/store/source_store.h"
#include "tests/gui/modal_watch.h"
#include "tests/gui/screenshot.h"
#include "tests/support/stand_in_home.h"
#include "tests/support/unreachable_home.h"

namespace vazoz {
namespace {

using testsites::ExpectedRow;
using testsites::HardCase;

// Qt object names are the keys here, and they are Chinese, hence the UTF-8 conversion. The lookup
// goes through nested children too and gives null when no child has both this name and this
// control type, so a wrong template argument looks the same as a missing control.
template <typename Control = QWidget>
Control* Find(const QWidget& window, const char* name) {
    return window.findChild<Control*>(QString::fromUtf8(name));
}

// Grid row 0 is the header and GridRowCount counts it, so reading begins at row 1. A table with
// nothing but its header has a count of 1 and gives an empty vector.
std::vector<ResultRow> RowsOf(const ResultTable& table) {
    std::vector<ResultRow> rows;
    for (int row = 1; row < table.GridRowCount(); ++row) {
        rows.push_back(ReadRow(table, row));
    }
    return rows;
}

// The braces fill ResultRow by position: index, title, author, latest chapter, url, source. Most
// of these are plain texts, so a changed field order in ResultRow would put values in the wrong
// places without a compile error.
std::vector<ResultRow> AsRows(const std::vector<ExpectedRow>& expected) {
    std::vector<ResultRow> rows;
    for (const ExpectedRow& e : expected) {
        rows.push_back({e.index, e.title, e.author, e.latestChapter, e.url, e.source});
    }
    return rows;
}

// The form of std::equal with both ends compares lengths as well: a missing or extra row makes the
// lists unequal, and neither list is read past its end.
bool SameRows(const std::vector<ResultRow>& a, const std::vector<ResultRow>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const ResultRow& x, const ResultRow& y) {
            return x.index == y.index && x.title == y.title && x.author == y.author &&
                   x.latestChapter == y.latestChapter && x.url == y.url && x.source == y.source;
        });
}

// Counts the logged requests whose path equals `path` exactly. The log runs on through a test, so
// a test that wants the count of one action calls ClearRequests first.
int RequestsTo(const testsites::StandIn& sites, std::string_view path) {
    const auto requests = sites.Requests();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                          [&](const auto& r) { return r.Path() == path; }));
}

// A window as the program shows it after the connection check.
struct ShownWindow {
    // Tests declare the home before this object, so the window is destroyed while the home still
    // stands. Waiting for exposure also runs events, which lets the clock started by StartUp tick
    // before the constructor returns.
    ShownWindow() {
        window.StartUp();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    ResultGridView* Grid() const { return Find<ResultGridView>(window, "高级表格1"); }
    QPushButton* RankingButton() const { return Find<QPushButton>(window, "按钮2"); }
    QPushButton* SearchButton() const { return Find<QPushButton>(window, "按钮1"); }
    QLineEdit* SearchBox() const { return Find<QLineEdit>(window, "编辑框1"); }
    QLabel* NotFound() const { return Find<QLabel>(window, "标签1"); }

    // The click is delivered synchronously, so the built-in sites' rows or message are there when
    // this returns. Rule sources answer later; tests that keep some wait for the caption of 按钮1 to
    // turn back to "搜索".
    void Search(const Text& word) {
        SearchBox()->setText(ToQString(word));
        QTest::mouseClick(SearchButton(), Qt::LeftButton);
    }
    // 标签1 shown with rows: it lies under the grid, which keeps its place and width, and
    // its lines start alike.
    void ExpectMessageUnderTheRows() const {
        const QRect grid = Grid()->geometry();
        const QRect label = NotFound()->geometry();
        QCOMPARE(grid.topLeft(), QPoint(0, 40));
        QCOMPARE(grid.width(), 640);
        QVERIFY(!grid.intersects(label));
        QCOMPARE(label.left(), grid.left());
        QCOMPARE(label.width(), grid.width());
        // The label has to end on the pixel row where the full-height grid ends, 40 + 345 - 1 =
        // 384. Together with the check that the two do not overlap, this means the grid gave up
        // height to make room for the label.
        QCOMPARE(label.bottom(), QRect(0, 40, 640, 345).bottom());
        QCOMPARE(NotFound()->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The centre of grid row k (the header is row 0), in the grid viewport.
    QPoint RowCentre(int k) const {
        // The model has no header row, so grid row k is model row k - 1: row 1 is index 0.
        // visualRect answers in viewport coordinates, which is why the tests aim their clicks at
        // grid->viewport() and not at the grid itself.
        return Grid()->visualRect(Grid()->model()->index(k - 1, 1)).center();
    }

    MainWindow window;
};

// Tries the control types that carry text one after the other. Anything else, such as the grid,
// gives a null QString, which compares equal to the "" that the data rows expect of it.
QString TextOf(const QWidget* control) {
    if (const auto* box = qobject_cast<const QLineEdit*>(control)) {
        return box->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    return {};
}

// Meant for a table without rows, since it writes to grid rows 1 to `count`. Each grid row gets a
// hidden item beside it, which holds its url and source; hidden items count from 0, so grid row 1
// belongs to item 0. The grid is then shown, as it starts hidden and the mouse has to reach it.
void AddRows(ResultTable& table, int count) {
    for (int k = 1; k <= count; ++k) {
        table.AppendGridRow();
        table.SetCellText(k, kIndexColumn, IntToText(k));
        table.AppendHiddenItem();
    }
    table.SetGridVisible(true);
}

// Bytes of a file; empty when it is not there.
QByteArray Contents(const std::filesystem::path& file) {
    // Opened without the text flag, so line ends are compared as the bytes on disk. Polling with
    // this is fine while a download is still running: a missing or half-written file just differs
    // from the expected bytes.
    QFile in(QString::fromStdString(file.string()));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The stand-in's rule sources in the cache folder, each source's search allowed `timeout`
// seconds.
void KeepRuleSources(test::StandInHome& home, const char* timeout) {
    QVERIFY(home.standIn().WriteRuleSources(rules::SourceFolder()));
    // Section and key are given in GBK, the form the settings calls take. The time-out goes in as
    // text because an ini value is text; callers pass a short one to see a source time out and a
    // long one to keep it pending.
    WriteSetting(SettingsFile(), Utf8ToGbk("书源"), Utf8ToGbk("书源超时秒数"), timeout);
}

// The rule sources that answer a search, each with the rows of its hits (without their index).
std::map<Text, std::vector<ResultRow>> RuleRowsBySource(const testsites::StandIn& sites,
                                                        const Text& word) {
    using testsites::RuleSite;
    // A source without hits gets no entry, since entries come into being with their first row.
    // RowsBySource behaves the same way, so the sizes of the two maps can be compared.
    std::map<Text, std::vector<ResultRow>> rows;
    for (RuleSite site : {RuleSite::Shuhai, RuleSite::Yunqi, RuleSite::Songfeng, RuleSite::Shiguang,
                          RuleSite::CookieGated, RuleSite::CookieDropped}) {
        // Utf8ToWholeText and not Utf8ToGbk: names and titles may hold characters that GBK lacks,
        // an emoji for example, and the window is expected to show them whole.
        const Text name = Utf8ToWholeText(sites.RuleSource(site).name);
        for (const testsites::RuleNovelInfo* novel : sites.RuleSearchHits(GbkToUtf8(word))) {
            // The index stays empty because the sources may answer in any order, so a row's number
            // cannot be foretold. RowsBySource clears it on its side for the same comparison.
            rows[name].push_back({{},
                                  Utf8ToWholeText(novel->title),
                                  Utf8ToWholeText(novel->author),
                                  Utf8ToWholeText(novel->latestChapter),
                                  Utf8ToWholeText(sites.RuleBookUrl(site, *novel)),
                                  name});
        }
    }
    return rows;
}

// The rows after the built-in sites' `skip`, by source; empty when they are not numbered on
// or a source's rows do not come together.
std::map<Text, std::vector<ResultRow>> RowsBySource(const std::vector<ResultRow>& rows,
                                                    std::size_t skip) {
    std::map<Text, std::vector<ResultRow>> bySource;
    for (std::size_t i = skip; i < rows.size(); ++i) {
        // The test for i == skip comes first, so the first row is never compared with the one
        // before it; with a skip of 0 that would read before the start. For sources A, A, B, A
        // after the skipped rows, the last A opens a new block while A is already in the map, and
        // the result is empty.
        const bool newBlock = i == skip || rows[i - 1].source != rows[i].source;
        // Numbering carries on from the built-in rows: with a skip of 2 the first row looked at
        // has i = 2 and must be numbered 3.
        if (rows[i].index != IntToText(static_cast<int>(i) + 1) ||
            (newBlock && bySource.contains(rows[i].source))) {
            return {};
        }
        ResultRow row = rows[i];
        // Cleared after the check above, so that the rows compare equal to those of
        // RuleRowsBySource, which have no index.
        row.index.clear();
        bySource[row.source].push_back(row);
    }
    return bySource;
}

// Two ranking rows in a row whose titles name one novel each, so each gets a file of its own.
int FirstOfTwoPlainRows(testsites::StandIn& sites, const std::vector<ExpectedRow>& rows) {
    // A title that belongs to exactly one novel lets the caller take NovelsTitled(title)[0]
    // without doubt. A title with a slash is passed over.
    const auto plain = [&sites](const ExpectedRow& row) {
        return row.title.find('/') == Text::npos && sites.NovelsTitled(row.title).size() == 1;
    };
    // Written as i + 1 < size and not i < size - 1, since the unsigned subtraction would wrap
    // round on an empty list. The result is a grid row, counted from 1: a match at i = 0 gives 1.
    // The -1 for no match fails the caller's check for first > 0.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        if (plain(rows[i]) && plain(rows[i + 1])) {
            return static_cast<int>(i) + 1;
        }
    }
    return -1;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the table
// that the test of the same name is run over, once per row. Every test builds its own home and
// window, so they share no state and may run alone or in any order.
class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void controlsAtStart_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("visible");
        QTest::newRow("编辑框1") << "编辑框1" << QRect(106, 4, 352, 28) << "" << true;
        QTest::newRow("按钮1") << "按钮1" << QRect(458, 3, 56, 30) << "搜索" << true;
        QTest::newRow("按钮2") << "按钮2" << QRect(513, 3, 56, 30) << "获取小说" << true;
        QTest::newRow("按钮3") << "按钮3" << QRect(569, 3, 56, 30) << "发现" << true;
        QTest::newRow("高级表格1") << "高级表格1" << QRect(0, 40, 640, 345) << "" << false;
        // The label has its text from the start and is merely hidden. Its place here, y 112 to
        // 167, lies inside the grid's 40 to 384, which does no harm while only one of them is
        // shown. ExpectMessageUnderTheRows checks the layout for when both are.
        QTest::newRow("标签1") << "标签1" << QRect(0, 112, 640, 56) << "未找到此小说" << false;
    }

    void controlsAtStart() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, text);
        QFETCH(bool, visible);
        test::StandInHome home;
        ShownWindow shown;
        // Looked up as a plain QWidget because the rows of the table name different control types;
        // TextOf sorts them out afterwards.
        auto* control = shown.window.findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QCOMPARE(control->geometry(), place);
        QCOMPARE(control->isVisible(), visible);
        QCOMPARE(TextOf(control), text);
    }

    void windowAndGridAtStart() {
        test::StandInHome home;
        ShownWindow shown;
        QCOMPARE(shown.window.windowTitle(), QStringLiteral("青禾vazoz1.0"));
        QCOMPARE(shown.window.frameGeometry(), QRect(50, 50, 646, 416));

        ResultGridView* grid = shown.Grid();
        const QStringList headers = {QStringLiteral("索引"), QStringLiteral("小说名称"),
                                     QStringLiteral("作者"), QStringLiteral("最新章节")};
        // These four take 70 + 180 + 200 + 170 = 620 of the grid's 640 pixels. The fifth column,
        // 来源, has to do with what is left; searchListsTheRuleSourcesAfterTheBuiltInSites checks
        // it.
        const QList<int> widths = {70, 180, 200, 170};
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(grid->columnWidth(column), widths[column]);
            QCOMPARE(grid->model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
        }
        // The height of row 0 can only be asked once the model has a row, so two are added first.
        AddRows(shown.window.Table(), 2);
        QCOMPARE(grid->rowHeight(0), 24);
        QCOMPARE(grid->horizontalHeader()->height(), 24);
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid->selectionMode(), QAbstractItemView::ContiguousSelection);

        QStringList entries;
        // actions() lists the separator as well, so it takes position 4, and 设置 and 关于 are at 5
        // and 6. Other tests pick entries by these numbers; an entry added or moved here has to be
        // followed there.
        for (const QAction* entry : shown.window.Menu()->actions()) {
            entries << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
        }
        QCOMPARE(entries,
                 QStringList({QStringLiteral("简介"), QStringLiteral("下载"),
                              QStringLiteral("书架"), QStringLiteral("书源"), QStringLiteral("-"),
                              QStringLiteral("设置"), QStringLiteral("关于")}));
    }

    void startUpStartsTheClockAndMakesTheFolders() {
        test::ScopedHome home;
        // Built directly and not through ShownWindow, whose wait for exposure runs the event loop
        // and would let the clock tick.
        MainWindow window;
        window.StartUp();
        // Stopped before any event runs: this home's settings send nowhere near loopback.
        auto* clock = window.findChild<QTimer*>(QStringLiteral("时钟1"));
        QVERIFY(clock->isActive());
        clock->stop();
        QCOMPARE(clock->interval(), 100);
        QVERIFY(std::filesystem::is_directory(FsPath(WorkFolder())));
        QVERIFY(std::filesystem::is_directory(FsPath(CacheFolder())));
    }

    void firstTickRunsTheUpdateCheckOnce() {
        test::StandInHome home;
        ShownWindow shown;
        const auto* clock = shown.window.findChild<QTimer*>(QStringLiteral("时钟1"));
        const Text updatePath = UrlPath(home.standIn().UpdatePageUrl());
        // The clock ticks only while events run, which QTRY_COMPARE sees to as it polls. The clock
        // must then have stopped itself, and the wait of 300 ms, three of its 100 ms intervals,
        // would show a second check if it had not.
        QTRY_COMPARE(RequestsTo(home.standIn(), updatePath), 1);
        QVERIFY(!clock->isActive());
        QTest::qWait(300);
        QCOMPARE(RequestsTo(home.standIn(), updatePath), 1);
    }

    // What the rows spell out: outside the grid both entries are off whatever is selected; on the
    // grid or its header 下载 needs a selection and 简介 needs exactly one selected row. So a right
    // click on row 4 with rows 3 to 5 selected gives 下载 alone, while one on row 7 selects that row
    // and gives both.
    void menuRules_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("firstRow");  // selected with the mouse; 0: no row selected
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("clickedRow");     // on the grid: the row right-clicked, 0 below them
        QTest::addColumn<int>("selectedFirst");  // the selection afterwards; 0: none
        QTest::addColumn<int>("selectedLast");
        QTest::addColumn<bool>("details");
        QTest::addColumn<bool>("download");
        QTest::newRow("outside the grid, rows 3 to 5")
            << "window" << 3 << 5 << 0 << 3 << 5 << false << false;
        QTest::newRow("outside the grid, row 4")
            << "window" << 4 << 4 << 0 << 4 << 4 << false << false;
        QTest::newRow("grid, no row, below the rows")
            << "grid" << 0 << 0 << 0 << 0 << 0 << false << false;
        QTest::newRow("grid, rows 3 to 5, on row 4")
            << "grid" << 3 << 5 << 4 << 3 << 5 << false << true;
        QTest::newRow("grid, row 4 alone, on it")
            << "grid" << 4 << 4 << 4 << 4 << 4 << true << true;
        QTest::newRow("grid, rows 3 to 5, below the rows")
            << "grid" << 3 << 5 << 0 << 3 << 5 << false << true;
        // A row outside the selection is selected alone first: the menu acts on it.
        QTest::newRow("grid, rows 3 to 5, on row 7")
            << "grid" << 3 << 5 << 7 << 7 << 7 << true << true;
        QTest::newRow("grid, no row, on row 2") << "grid" << 0 << 0 << 2 << 2 << 2 << true << true;
        QTest::newRow("header, row 4 alone") << "header" << 4 << 4 << 0 << 4 << 4 << true << true;
        QTest::newRow("header, no row") << "header" << 0 << 0 << 0 << 0 << 0 << false << false;
    }

    void menuRules() {
        QFETCH(QString, where);
        QFETCH(int, firstRow);
        QFETCH(int, lastRow);
        QFETCH(int, clickedRow);
        QFETCH(int, selectedFirst);
        QFETCH(int, selectedLast);
        test::StandInHome home;
        ShownWindow shown;
        ResultGridView* grid = shown.Grid();
        const int rows = 8;
        AddRows(shown.window.Table(), rows);
        if (firstRow > 0) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, shown.RowCentre(firstRow));
            // A click with Shift extends the selection from the row clicked before, so 3 and 5
            // select rows 3 to 5. When both numbers are the same the second click leaves the one
            // row selected.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                              shown.RowCentre(lastRow));
        }
        QCOMPARE(shown.window.Selection().firstRow, firstRow > 0 ? firstRow : 0);
        QCOMPARE(shown.window.Selection().lastRow, firstRow > 0 ? lastRow : 0);

        if (where == QLatin1String("window")) {
            // The point (20, 20) is bare window: left of 编辑框1, which begins at x = 106, and above
            // the grid, which begins at y = 40.
            QTest::mouseClick(&shown.window, Qt::RightButton, {}, QPoint(20, 20));
        } else if (where == QLatin1String("header")) {
            // Headers and grids are scroll areas, which take mouse events on their viewport; an
            // event sent to the header itself would not arrive as a click on a section.
            QTest::mousePress(grid->horizontalHeader()->viewport(), Qt::RightButton, {},
                              QPoint(100, 10));
        } else {
            // With eight rows of 24 pixels this is y = 8 * 24 + 20 = 212, clear of the last row.
            // The next check makes sure that the point is still inside the viewport; with many
            // more rows it would fall outside and the press would prove nothing.
            const QPoint belowTheRows(100, rows * ResultGridView::kRowHeight + 20);
            QVERIFY(belowTheRows.y() < grid->viewport()->height());
            QTest::mousePress(grid->viewport(), Qt::RightButton, {},
                              clickedRow > 0 ? shown.RowCentre(clickedRow) : belowTheRows);
        }
        QMenu* menu = shown.window.Menu();
        QTRY_VERIFY(menu->isVisible());
        const QList<QAction*> entries = menu->actions();
        // QTEST compares with the named column of the current data row, so these two need no
        // QFETCH. Entry 4 is left out below because it is the separator.
        QTEST(entries[0]->isEnabled(), "details");
        QTEST(entries[1]->isEnabled(), "download");
        QVERIFY(entries[2]->isEnabled());
        QVERIFY(entries[3]->isEnabled());
        QVERIFY(entries[5]->isEnabled());
        QVERIFY(entries[6]->isEnabled());
        // The QByteArray makes this a comparison of contents; two plain char pointers would be
        // compared by address.
        if (QTest::currentDataTag() == QByteArray("grid, rows 3 to 5, on row 7")) {
            test::Screenshot(shown.window, QStringLiteral("main-window-right-click"));
            test::Screenshot(*menu, QStringLiteral("main-window-menu"));
        }
        menu->hide();
        // What 简介 and 下载 read, and the grid, agree.
        QCOMPARE(shown.window.Table().FirstSelectedRow(), selectedFirst > 0 ? selectedFirst : -1);
        QCOMPARE(shown.window.Table().LastSelectedRow(), selectedLast > 0 ? selectedLast : -1);
        QCOMPARE(shown.window.Selection().firstRow, selectedFirst);
        QCOMPARE(shown.window.Selection().lastRow, selectedLast);
    }

    // Entry 1, 下载, is missing here because it starts a download and has tests of its own. The
    // names carry the namespace because className() of a Qt meta-object does.
    void menuEntriesOpenTheirWindows_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("window");
        QTest::newRow("简介") << 0 << "vazoz::DetailsWindow";
        QTest::newRow("书架") << 2 << "vazoz::BookshelfWindow";
        QTest::newRow("书源") << 3 << "vazoz::SourcesWindow";
        QTest::newRow("设置") << 5 << "vazoz::SettingsWindow";
        QTest::newRow("关于") << 6 << "vazoz::AboutWindow";
    }

    void menuEntriesOpenTheirWindows() {
        QFETCH(int, entry);
        test::StandInHome home;
        ShownWindow shown;
        ResultTable& table = shown.window.Table();
        AddRows(table, 2);
        table.SetHiddenText(0, kUrlColumn, home.standIn().BaseUrl() + "/nowhere/");
        table.SetHiddenText(0, kSourceColumn, BiqugeSource().Name());
        QTest::mouseClick(shown.Grid()->viewport(), Qt::LeftButton, {}, shown.RowCentre(1));
        QTest::mousePress(shown.Grid()->viewport(), Qt::RightButton, {}, shown.RowCentre(1));
        QTRY_VERIFY(shown.window.Menu()->isVisible());
        QString opened;
        // Set up before the trigger, because a modal window runs its own event loop inside
        // trigger(): code after that line comes only when the window has closed. The callback
        // notes the class and closes the window, which lets the test go on.
        test::ModalWatch<QDialog> watch([&opened](QDialog& window) {
            opened = QString::fromLatin1(window.metaObject()->className());
            window.close();
        });
        shown.window.Menu()->actions()[entry]->trigger();
        QTEST(opened, "window");
    }

    void shelfEntryShowsTheShelfOfTheCacheFolder() {
        test::StandInHome home;
        const testsites::NovelInfo& novel = home.standIn().Novels().front();
        {
            // The shelf is opened in a block of its own, so this handle on it is gone before the
            // menu entry opens the same shelf.
            ShelfResult<Bookshelf> opening = OpenDefaultShelf();
            QVERIFY(opening);
            QVERIFY(opening->Put({novel.title, novel.source, novel.url, novel.author,
                                  home.path() / "novel.txt", BookFormat::kGbkText}));
        }
        ShownWindow shown;
        // Outside the grid, with no rows at all: the entry is there all the same.
        QTest::mouseClick(&shown.window, Qt::RightButton, {}, QPoint(20, 20));
        QTRY_VERIFY(shown.window.Menu()->isVisible());
        QVERIFY(shown.window.Menu()->actions()[2]->isEnabled());
        QStringList titles;
        // The titles are copied out inside the callback, since the window and its table may be
        // gone by the time trigger() returns. Column 0 holds the title.
        test::ModalWatch<BookshelfWindow> watch([&titles](BookshelfWindow& window) {
            const auto* table = Find<QTableWidget>(window, "高级表格1");
            for (int row = 0; row < table->rowCount(); ++row) {
                titles << table->item(row, 0)->text();
            }
            window.close();
        });
        shown.window.Menu()->actions()[2]->trigger();
        QVERIFY(watch.Seen());
        QCOMPARE(titles, QStringList({ToQString(novel.title)}));
    }

    void sourcesEntryShowsTheSourcesOfTheCacheFolder() {
        test::StandInHome home;
        QVERIFY(home.standIn().WriteRuleSources(rules::SourceFolder()));
        // The two built-in sites have to come first and in this order; the names from the folder
        // are added after them and later compared without regard to order.
        QStringList expected = {QStringLiteral("笔趣阁"), QStringLiteral("乐文")};
        for (const testsites::RuleSourceInfo& source : home.standIn().RuleSources()) {
            expected << QString::fromStdString(source.name);
        }
        ShownWindow shown;
        QTest::mouseClick(&shown.window, Qt::RightButton, {}, QPoint(20, 20));
        QTRY_VERIFY(shown.window.Menu()->isVisible());
        QAction* entry = shown.window.Menu()->actions()[3];
        QCOMPARE(entry->text(), QStringLiteral("书源"));
        QStringList names;
        test::ModalWatch<SourcesWindow> watch([&names](SourcesWindow& window) {
            const auto* table = Find<QTableView>(window, "高级表格1");
            for (int row = 0; row < table->model()->rowCount(); ++row) {
                names << table->model()->index(row, 0).data().toString();
            }
            window.close();
        });
        entry->trigger();
        QVERIFY(watch.Seen());
        // The built-in sites first, then every source of the folder (the sources' window's
        // own test checks their order).
        QCOMPARE(names.mid(0, 2), expected.mid(0, 2));
        QStringList ruleNames = names.mid(2);
        QStringList expectedRuleNames = expected.mid(2);
        // Sorting both lists leaves order out of the comparison but still finds a source that is
        // missing, extra or listed twice.
        ruleNames.sort();
        expectedRuleNames.sort();
        QCOMPARE(ruleNames, expectedRuleNames);
    }

    void downloadPausesTheRunAndGetsTheSelectedRows() {
        test::StandInHome home;
        // The slow second page keeps the run unfinished while rows are selected and the menu is
        // opened, so that there is still something for the download to pause.
        home.standIn().SetFault("/topallvisit/2.html",
                                testsites::Fault::Delay(std::chrono::milliseconds(300)));
        const std::filesystem::path folder = home.path() / "downloads";
        std::filesystem::create_directories(folder);
        WriteSetting(SettingsFile(), DownloaderSection(), FolderKey(), FromFsPath(folder));
        const std::vector<ExpectedRow> ranking = home.standIn().RankingRows();
        const int first = FirstOfTwoPlainRows(home.standIn(), ranking);
        // Both rows are on page 1, in the grid well before the slow page 2.
        QVERIFY(first > 0 && first + 1 <= testsites::StandInOptions{}.rankingRowsPerPage);

        ShownWindow shown;
        ResultTable& table = shown.window.Table();
        QTest::mouseClick(shown.RankingButton(), Qt::LeftButton);
        // The count includes the header, so more than first + 1 means that row first + 1 is there:
        // with first = 3 the count must reach 5, which is the header and rows 1 to 4.
        QTRY_VERIFY(shown.Grid()->isVisible() && table.GridRowCount() > first + 1);
        QTest::mouseClick(shown.Grid()->viewport(), Qt::LeftButton, {}, shown.RowCentre(first));
        QTest::mouseClick(shown.Grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          shown.RowCentre(first + 1));
        QTest::mousePress(shown.Grid()->viewport(), Qt::RightButton, {}, shown.RowCentre(first));
        QTRY_VERIFY(shown.window.Menu()->isVisible());

        std::vector<QByteArray> expected;
        std::vector<std::filesystem::path> files;
        for (int k = first; k <= first + 1; ++k) {
            // Grid rows count from 1 and the vector from 0. Titles picked by FirstOfTwoPlainRows
            // belong to one novel each, so element [0] is that novel and the two rows give two
            // different file names.
            const ExpectedRow& row = ranking[static_cast<std::size_t>(k - 1)];
            expected.push_back(QByteArray::fromStdString(
                home.standIn().DownloadedFile(*home.standIn().NovelsTitled(row.title)[0])));
            files.push_back(folder / FsPath(row.title + ".txt"));
        }
        // The callback runs while trigger() below is still going, so it can use the locals by
        // reference. It waits for the full contents of both files, not for their mere existence,
        // before it closes the window.
        test::ModalWatch<ProgressWindow> watch([&](ProgressWindow& window) {
            QTRY_VERIFY_WITH_TIMEOUT(
                Contents(files[0]) == expected[0] && Contents(files[1]) == expected[1], 20000);
            window.close();
        });
        shown.window.Menu()->actions()[1]->trigger();
        QVERIFY(watch.Seen());
        // The caption shows that the download paused the run. The wait of 600 ms is twice the
        // delay of page 2, so a run that was still going would have added rows by then.
        QCOMPARE(shown.RankingButton()->text(), QStringLiteral("开始获取"));
        const int pausedAt = table.GridRowCount();
        QTest::qWait(600);
        QCOMPARE(table.GridRowCount(), pausedAt);

        QTest::mouseClick(shown.RankingButton(), Qt::LeftButton);
        // One more than the ranking because of the header. The comparison after it shows that the
        // resumed run went on where it had paused, with no row repeated or left out.
        QTRY_COMPARE_WITH_TIMEOUT(table.GridRowCount(), static_cast<int>(ranking.size()) + 1,
                                  20000);
        QVERIFY(SameRows(RowsOf(table), AsRows(ranking)));
    }

    void notFoundLabelHidesWhenBoxIsEmptied() {
        test::StandInHome home;
        ShownWindow shown;
        // This word occurs only inside longer titles, so the built-in sites yield no row for it
        // and the label appears.
        const QString word = ToQString(home.standIn().SearchWord(HardCase::OnlyInsideLongerTitles));
        for (const QChar c : word) {  // keyClicks takes Latin-1 letters only
            QTest::sendKeyEvent(QTest::Click, shown.SearchBox(), Qt::Key_unknown, QString(c), {});
        }
        QCOMPARE(shown.SearchBox()->text(), word);
        QTest::mouseClick(shown.SearchButton(), Qt::LeftButton);
        QVERIFY(shown.NotFound()->isVisible());
        QVERIFY(!shown.Grid()->isVisible());
        QVERIFY(shown.SearchBox()->isEnabled());
        // The label is checked before each Backspace and once after the last: for a word of three
        // characters it must be visible with 3, 2 and 1 left and hidden at 0. Shortening the word
        // is not enough to hide it.
        for (qsizetype left = word.size(); left > 0; --left) {
            QVERIFY(shown.NotFound()->isVisible());
            QTest::keyClick(shown.SearchBox(), Qt::Key_Backspace);
        }
        QVERIFY(!shown.NotFound()->isVisible());
    }

    void wordOverTheCapIsRefusedWithItsMessage_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("searchRequests");
        const QString tooLong = ToQString(SearchWordTooLongMessage());
        const qsizetype cap = kMaxSearchWordCharacters;
        QTest::newRow("letters, one over") << QString(cap + 1, u'a') << tooLong << 0;
        QTest::newRow("two-byte characters, one over") << QString(cap + 1, u'书') << tooLong << 0;
        // The cap counts characters and not bytes: this word takes two bytes for each character in
        // GBK and still passes. It is searched for, one request to each of the two built-in sites,
        // while a word one over is refused before any request is sent.
        QTest::newRow("two-byte characters, at the cap")
            << QString(cap, u'书') << QStringLiteral("未找到此小说") << 2;
    }

    void wordOverTheCapIsRefusedWithItsMessage() {
        QFETCH(QString, word);
        QFETCH(QString, message);
        QFETCH(int, searchRequests);
        test::StandInHome home;
        ShownWindow shown;
        ResultTable& table = shown.window.Table();
        // This search gives the refused one something to clear away. Its own requests are dropped
        // from the log just below, so that the count further down belongs to the tested word
        // alone.
        shown.Search(home.standIn().SearchWord(HardCase::OnBothSites));
        QVERIFY(shown.Grid()->isVisible() && !RowsOf(table).empty());

        home.standIn().ClearRequests();
        shown.SearchBox()->setText(word);
        QTest::mouseClick(shown.SearchButton(), Qt::LeftButton);
        QVERIFY(shown.NotFound()->isVisible());
        QCOMPARE(shown.NotFound()->text(), message);
        // The rows of the search before are gone, and the grid stays hidden.
        QVERIFY(RowsOf(table).empty());
        QVERIFY(!shown.Grid()->isVisible());
        QVERIFY(shown.SearchBox()->isEnabled());
        QCOMPARE(RequestsTo(home.standIn(), "/cse/search"), searchRequests);
        test::Screenshot(shown.window,
                         QStringLiteral("search-") + QString::fromUtf8(QTest::currentDataTag()));

        // The next search that finds nothing says so again.
        shown.Search(home.standIn().SearchWord(HardCase::OnlyInsideLongerTitles));
        QVERIFY(shown.NotFound()->isVisible());
        QCOMPARE(shown.NotFound()->text(), QStringLiteral("未找到此小说"));
    }

    // The sites refuse every connection: both the search and the ranking run say so, with the
    // site and the reason, instead of "未找到此小说" or an empty grid under "停止获取".
    void unreachableSitesAreNamedOnTheLabel() {
        test::UnreachableHome home;
        ShownWindow shown;
        // Built from the host name of this home, so the test does not depend on which address it
        // uses. The search and the ranking run must word the failure alike.
        const QString message =
            QStringLiteral("网络错误：%1（连接失败）").arg(ToQString(home.Host()));
        shown.Search(Gbk("九州风云录"));
        QVERIFY(shown.NotFound()->isVisible());
        QCOMPARE(shown.NotFound()->text(), message);
        QVERIFY(!shown.Grid()->isVisible());
        test::Screenshot(shown.window, QStringLiteral("search-unreachable"));

        QTest::mouseClick(shown.RankingButton(), Qt::LeftButton);
        // The press must hide the message of the search at once. Without this check the wait on
        // the next line could be met by that old message, before the ranking run had failed at
        // all.
        QVERIFY(!shown.NotFound()->isVisible());
        QTRY_VERIFY(shown.NotFound()->isVisible());
        QCOMPARE(shown.NotFound()->text(), message);
        QVERIFY(!shown.Grid()->isVisible());
        // The run has ended: the next press starts a new one.
        QCOMPARE(shown.RankingButton()->text(), QStringLiteral("获取小说"));
        test::Screenshot(shown.window, QStringLiteral("ranking-unreachable"));
        QTest::mouseClick(shown.RankingButton(), Qt::LeftButton);
        QCOMPARE(shown.RankingButton()->text(), QStringLiteral("停止获取"));
    }

    void aPageThatFailsAfterRowsArrivedIsNamedUnderThem_data() {
        QTest::addColumn<bool>("ranking");  // else a search on both sites
        QTest::addColumn<int>("status");    // of the page that fails
        QTest::newRow("ranking, page 2 busy") << true << 503;
        QTest::newRow("search, site A busy") << false << 502;
    }

    void aPageThatFailsAfterRowsArrivedIsNamedUnderThem() {
        QFETCH(bool, ranking);
        QFETCH(int, status);
        test::StandInHome home;
        testsites::StandIn& sites = home.standIn();
        ShownWindow shown;
        const Text word = sites.SearchWord(HardCase::OnBothSites);
        std::vector<ResultRow> kept;
        if (ranking) {
            sites.SetFault("/topallvisit/2.html", testsites::Fault::Status(status, "busy"));
            const std::vector<ResultRow> all = AsRows(sites.RankingRows());
            // Page 1 holds a third of the ranking, and it is what remains when page 2 fails: the
            // run ends there and does not go on to the last page.
            kept.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(all.size() / 3));
            QTest::mouseClick(shown.RankingButton(), Qt::LeftButton);
            QTRY_VERIFY(shown.NotFound()->isVisible());
            QCOMPARE(shown.RankingButton()->text(), QStringLiteral("获取小说"));
        } else {
            sites.SetFault(SiteASearchUrl(home.sites(), word),
                           testsites::Fault::Status(status, "busy"));
            std::vector<ExpectedRow> siteB = sites.SearchRows(word);
            // The first of the expected rows is site A's, which fails here. The others move up and
            // are numbered afresh: rows 2, 3 and 4 become 1, 2 and 3.
            siteB.erase(siteB.begin());
            for (std::size_t i = 0; i < siteB.size(); ++i) {
                siteB[i].index = IntToText(static_cast<int>(i) + 1);
            }
            kept = AsRows(siteB);
            // No wait is needed after this, unlike the ranking run above: the built-in sites have
            // been asked by the time Search returns.
            shown.Search(word);
        }
        QVERIFY(SameRows(RowsOf(shown.window.Table()), kept));
        QVERIFY(shown.Grid()->isVisible());
        QVERIFY(shown.NotFound()->isVisible());
        shown.ExpectMessageUnderTheRows();
        QCOMPARE(shown.NotFound()->text(), QStringLiteral("网络错误：%1（服务器错误 %2）")
                                               .arg(ToQString(sites.Host()))
                                               .arg(status));
        // The tag becomes part of a file name, so its spaces turn into hyphens and its comma is
        // dropped: "ranking, page 2 busy" gives "ranking-page-2-busy".
        test::Screenshot(
            shown.window,
            QStringLiteral("failed-page-") +
                QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-').remove(u','));
    }

    void searchFillsTheGridAndIgnoresClicksMeanwhile() {
        test::StandInHome home;
        ShownWindow shown;
        const Text word = home.standIn().SearchWord(HardCase::OnBothSites);
        // Clicks that arrive while the search waits for its first fetch start nothing.
        bool clicked = false;
        // The timer can fire inside Search because the window keeps running events while it waits
        // for a fetch. `clicked` turns true only if the box was disabled at that moment, which
        // proves that the clicks fell within the search and not after it.
        QTimer::singleShot(30, &shown.window, [&shown, &clicked] {
            clicked = !shown.SearchBox()->isEnabled();
            shown.RankingButton()->click();
            shown.SearchButton()->click();
        });
        shown.Search(word);
        QVERIFY(clicked);
        QVERIFY(SameRows(RowsOf(shown.window.Table()), AsRows(home.standIn().SearchRows(word))));
        QVERIFY(shown.Grid()->isVisible());
        QVERIFY(!shown.NotFound()->isVisible());
        QVERIFY(shown.SearchBox()->isEnabled());
        QCOMPARE(shown.RankingButton()->text(), QStringLiteral("获取小说"));
        // Two requests are those of one search on both built-in sites; a second search started by
        // the click would make it four. The zero below shows that no ranking run was started
        // either.
        QCOMPARE(RequestsTo(home.standIn(), "/cse/search"), 2);
        QCOMPARE(RequestsTo(home.standIn(), "/topallvisit/1.html"), 0);
    }

    void enterInTheBoxSearches_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter);
    }

    void enterInTheBoxSearches() {
        QFETCH(int, key);
        test::StandInHome home;
        ShownWindow shown;
        // The same key is pressed with an empty box first, so the count of two at the end belongs
        // wholly to the second press.
        QTest::keyClick(shown.SearchBox(), Qt::Key(key));
        // An empty box searches nothing.
        QCOMPARE(RequestsTo(home.standIn(), "/cse/search"), 0);

        const Text word = home.standIn().SearchWord(HardCase::OnBothSites);
        shown.SearchBox()->setText(ToQString(word));
        QTest::keyClick(shown.SearchBox(), Qt::Key(key));
        QVERIFY(SameRows(RowsOf(shown.window.Table()), AsRows(home.standIn().SearchRows(word))));
        QVERIFY(shown.Grid()->isVisible());
        QCOMPARE(RequestsTo(home.standIn(), "/cse/search"), 2);
    }

    void rankingButtonCaptionIsTheRunState() {
        test::StandInHome home;
        // Page 2 comes late, so the run is still going when it is paused.
        home.standIn().SetFault("/topallvisit/2.html",
                                testsites::Fault::Delay(std::chrono::milliseconds(300)));
        ShownWindow shown;
        QPushButton* button = shown.RankingButton();
        const std::vector<ResultRow> expected = AsRows(home.standIn().RankingRows());
        ResultTable& table = shown.window.Table();

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("停止获取"));
        QTRY_VERIFY(table.GridRowCount() > 3);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("开始获取"));
        QTest::qWait(200);  // the row in hand when paused may still arrive
        const int pausedAt = table.GridRowCount();
        // Twice the delay of page 2, so a run that had not really paused would show more rows
        // here. The check on pausedAt then makes sure the run had not simply finished: pausedAt
        // counts the header, hence the - 1.
        QTest::qWait(600);
        QCOMPARE(table.GridRowCount(), pausedAt);
        QVERIFY(pausedAt - 1 < static_cast<int>(expected.size()));

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("停止获取"));
        QTRY_COMPARE_WITH_TIMEOUT(table.GridRowCount(), static_cast<int>(expected.size()) + 1,
                                  20000);
        QVERIFY(SameRows(RowsOf(table), expected));
        QVERIFY(shown.Grid()->isVisible());
        test::Screenshot(shown.window, QStringLiteral("main-window"));

        // After the run has ended by itself a press changes the caption alone.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("开始获取"));
        // One complete run asks for page 1 twice, so a count of 2 after pause, resume and the last
        // press shows that none of them began the ranking again.
        QCOMPARE(RequestsTo(home.standIn(), "/topallvisit/1.html"), 2);
    }

    void searchEndsAPausedRankingRun() {
        test::StandInHome home;
        ShownWindow shown;
        ResultTable& table = shown.window.Table();
        QTest::mouseClick(shown.RankingButton(), Qt::LeftButton);
        QTRY_VERIFY(table.GridRowCount() > 3);
        QTest::mouseClick(shown.RankingButton(), Qt::LeftButton);

        const Text word = home.standIn().SearchWord(HardCase::OnBothSites);
        shown.Search(word);
        QCOMPARE(shown.RankingButton()->text(), QStringLiteral("获取小说"));
        const std::vector<ResultRow> found = AsRows(home.standIn().SearchRows(word));
        // Time for a ranking row that was still under way to turn up. None may be added to the
        // search's rows, since the search ended the run and did not just leave it paused.
        QTest::qWait(300);
        QVERIFY(SameRows(RowsOf(table), found));

        // Clears the requests of the run that was ended. The two for page 1 counted at the end
        // then show that the new run began at the first page and did not resume the old one.
        home.standIn().ClearRequests();
        QTest::mouseClick(shown.RankingButton(), Qt::LeftButton);
        const std::vector<ResultRow> ranking = AsRows(home.standIn().RankingRows());
        QTRY_COMPARE_WITH_TIMEOUT(table.GridRowCount(), static_cast<int>(ranking.size()) + 1,
                                  20000);
        QVERIFY(SameRows(RowsOf(table), ranking));
        QCOMPARE(RequestsTo(home.standIn(), "/topallvisit/1.html"), 2);
    }

    // After the built-in sites the rule sources answer, each working one's hits together under
    // its name, every hit and not only exact titles; the one that answers 500 and the one that
    // stalls past its time-out are named on 标签1 when the search ends.
    void searchListsTheRuleSourcesAfterTheBuiltInSites() {
        test::StandInHome home;
        testsites::StandIn& sites = home.standIn();
        // Three seconds is long enough for the working sources and lets the stalled one time out
        // well within the 10 seconds allowed for the search to end.
        KeepRuleSources(home, "3");
        ShownWindow shown;
        ResultTable& table = shown.window.Table();
        const Text word = sites.SearchWord(HardCase::OnBothSites);
        const std::vector<ResultRow> builtIns = AsRows(sites.SearchRows(word));
        shown.Search(word);
        // The built-in sites' rows are in, first, when the click returns, as they always were.
        const std::vector<ResultRow> first = RowsOf(table);
        QVERIFY(first.size() >= builtIns.size());
        QVERIFY(SameRows({first.begin(), first.begin() + builtIns.size()}, builtIns));
        // The built-in rows are in but the rule sources are still being asked, so 按钮1 offers to
        // stop and the box stays disabled. The return of "搜索" is the sign that every source has
        // answered or failed.
        QCOMPARE(shown.SearchButton()->text(), QStringLiteral("停止"));
        QVERIFY(!shown.SearchBox()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(shown.SearchButton()->text(), QStringLiteral("搜索"), 10000);
        QVERIFY(shown.SearchBox()->isEnabled());

        const std::vector<ResultRow> rows = RowsOf(table);
        QVERIFY(rows.size() > builtIns.size());
        QVERIFY(SameRows({rows.begin(), rows.begin() + builtIns.size()}, builtIns));
        const std::map<Text, std::vector<ResultRow>> bySource = RowsBySource(rows, builtIns.size());
        const std::map<Text, std::vector<ResultRow>> expected = RuleRowsBySource(sites, word);
        // Equal sizes, and every expected source found in the loop below, mean that the two sets
        // of sources are the same; a failed source that had left rows would make the first map
        // larger. An empty map from RowsBySource, its sign for bad numbering or split blocks, is
        // caught here too.
        QCOMPARE(bySource.size(), expected.size());
        for (const auto& [source, sourceRows] : expected) {
            QVERIFY2(bySource.contains(source), GbkToUtf8(source).c_str());
            QVERIFY2(SameRows(bySource.at(source), sourceRows), GbkToUtf8(source).c_str());
        }
        // Texts GBK lacks reach the window whole: the JSON source's name holds an emoji.
        const Text emojiName = Utf8ToWholeText("📚拾光书库");
        QVERIFY(bySource.contains(emojiName));
        QCOMPARE(ToQString(emojiName), QStringLiteral("📚拾光书库"));
        // Every row names its source in the 来源 column, after the first form's four columns,
        // in the width they leave, and when the pointer rests on it.
        const QAbstractItemModel* grid = shown.Grid()->model();
        QCOMPARE(grid->headerData(4, Qt::Horizontal).toString(), QStringLiteral("来源"));
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            QCOMPARE(grid->index(row, 4).data().toString(), ToQString(rows[row].source));
        }
        const QHeaderView* header = shown.Grid()->horizontalHeader();
        QCOMPARE(QList<int>({header->sectionSize(0), header->sectionSize(1), header->sectionSize(2),
                             header->sectionSize(3)}),
                 QList<int>({70, 180, 200, 170}));
        // The last column has to end exactly at the viewport's right edge, so it fills what the
        // first four leave and no horizontal scroll bar is needed. The outer size is checked as
        // well, because widening the window would be another way to fit it in.
        QCOMPARE(header->sectionPosition(4) + header->sectionSize(4),
                 shown.Grid()->viewport()->width());
        QVERIFY(header->sectionSize(4) > 0);
        QVERIFY(!shown.Grid()->horizontalScrollBar()->isVisible());
        QCOMPARE(shown.window.frameGeometry().size(), MainWindow::kOuterSize);
        QCOMPARE(grid->index(0, 1).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("来源：笔趣阁"));
        // The emoji source is known to have rows from the check of bySource above, so the search
        // finds one and the iterator can be used for the row number.
        const auto emojiRow = std::find_if(
            rows.begin(), rows.end(), [&](const ResultRow& r) { return r.source == emojiName; });
        QCOMPARE(grid->index(static_cast<int>(emojiRow - rows.begin()), 3)
                     .data(Qt::ToolTipRole)
                     .toString(),
                 QStringLiteral("来源：📚拾光书库"));

        QVERIFY(shown.Grid()->isVisible());
        QVERIFY(shown.NotFound()->isVisible());
        shown.ExpectMessageUnderTheRows();
        // One line each, cut to the label's width; whole in its tooltip.
        const QString message = shown.NotFound()->text();
        // One line break makes two lines, one for each source that failed. The lines are looked
        // for separately, so their order is left open.
        QCOMPARE(message.count(u'\n'), 1);
        QVERIFY2(message.contains(QStringLiteral("书源失败：断桥书屋（")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("书源失败：迟来书阁（")), qPrintable(message));
        // The label cuts its lines to its width, so the reasons at their ends are looked for in
        // the tooltip, while the names near their start must be readable on the label itself.
        const QString whole = shown.NotFound()->toolTip();
        QVERIFY2(whole.contains(QStringLiteral("服务器错误 500）")), qPrintable(whole));
        QVERIFY2(whole.contains(QStringLiteral("书源失败：迟来书阁（超时：")), qPrintable(whole));
        test::Screenshot(shown.window, QStringLiteral("search-rule-sources"));
    }

    // A folder with nothing to ask (a file that cannot be read, a source switched off): the
    // search ends as one of the two sites alone does, once the folder has been read.
    void aFolderWithNoSourceToAskEndsAsTheSitesAlone() {
        test::StandInHome home;
        const std::filesystem::path folder = rules::SourceFolder();
        std::filesystem::create_directories(folder);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before the window reads the folder.
        std::ofstream(folder / "broken.json") << "{ not json";
        std::ofstream(folder / "off.json")
            << R"({"bookSourceName":"关","bookSourceUrl":"http://off.example","enabled":false,)"
               R"("searchUrl":"/s?q={{key}}","ruleSearch":{"bookList":"class.b","name":"text",)"
               R"("bookUrl":"href"}})";
        ShownWindow shown;
        shown.Search(home.standIn().SearchWord(HardCase::OnlyInsideLongerTitles));
        // Search can return before the folder has been read, so the end of the search is waited
        // for. The label then shows the ordinary message: neither the unreadable file nor the
        // switched-off source is reported as a failure.
        QTRY_COMPARE(shown.SearchButton()->text(), QStringLiteral("搜索"));
        QVERIFY(shown.SearchBox()->isEnabled());
        QVERIFY(shown.NotFound()->isVisible());
        QCOMPARE(shown.NotFound()->text(), QStringLiteral("未找到此小说"));
        QVERIFY(!shown.Grid()->isVisible());
    }

    // The person stops a search while a source stalls: the rows that arrived stay, nothing
    // arrives afterwards, the window takes commands again at once, and the next search and the
    // closing of the window are not held up by the stalled source.
    void stopEndsTheSearchOfTheRuleSources() {
        test::StandInHome home;
        testsites::StandIn& sites = home.standIn();
        // Thirty seconds is longer than the waits of this test, so the stalled source is still
        // pending when the search is stopped and cannot end it by timing out.
        KeepRuleSources(home, "30");
        // Held by pointer so that the window can be destroyed at a chosen moment, with the clock
        // still running.
        auto shown = std::make_unique<ShownWindow>();
        ResultTable& table = shown->window.Table();
        const Text word = sites.SearchWord(HardCase::OnBothSites);
        std::size_t working = 0;
        for (const auto& [source, rows] : RuleRowsBySource(sites, word)) {
            working += rows.size();
        }
        const std::size_t builtIns = sites.SearchRows(word).size();
        shown->Search(word);
        // All rows that will ever arrive are in once this holds, yet the caption is still "停止",
        // because the stalled source has not answered.
        QTRY_COMPARE_WITH_TIMEOUT(RowsOf(table).size(), builtIns + working, 10000);
        QCOMPARE(shown->SearchButton()->text(), QStringLiteral("停止"));
        // Only the stop is taken while the sources are asked.
        QTest::mouseClick(shown->RankingButton(), Qt::LeftButton);
        QCOMPARE(shown->RankingButton()->text(), QStringLiteral("获取小说"));

        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(shown->SearchButton(), Qt::LeftButton);
        QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(shown->SearchButton()->text(), QStringLiteral("搜索"));
        QVERIFY(shown->SearchBox()->isEnabled());
        // A source cut off by the stop did not fail, so it must not be named on the label the way
        // a time-out would be.
        QVERIFY(!shown->NotFound()->text().contains(QStringLiteral("迟来书阁")));
        const std::vector<ResultRow> kept = RowsOf(table);
        QCOMPARE(kept.size(), builtIns + working);
        // Gives a late answer the time to show itself. The rows must stay as they were, and the
        // count of 0 confirms that the earlier press on 按钮2 was ignored and not put off until
        // after the search.
        QTest::qWait(500);
        QVERIFY(SameRows(RowsOf(table), kept));
        QCOMPARE(RequestsTo(sites, "/topallvisit/1.html"), 0);
        test::Screenshot(shown->window, QStringLiteral("search-rule-sources-stopped"));

        // The next search starts at once, and closing during it ends promptly.
        clock.restart();
        shown->Search(word);
        QCOMPARE(shown->SearchButton()->text(), QStringLiteral("停止"));
        QVERIFY(shown->window.close());
        // Destroying the window has to end whatever work it still has under way, so it is timed
        // together with the closing. Waiting for the stalled source would take up to its 30
        // seconds, far over the limit of 3.
        shown.reset();
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    }

    // A rule source's row is downloaded as a built-in site's is; the GBK file has "?" for what
    // GBK lacks.
    void aRuleSourcesRowIsDownloadedFromTheMenu() {
        test::StandInHome home;
        testsites::StandIn& sites = home.standIn();
        KeepRuleSources(home, "3");
        const std::filesystem::path folder = home.path() / "downloads";
        std::filesystem::create_directories(folder);
        WriteSetting(SettingsFile(), DownloaderSection(), FolderKey(), FromFsPath(folder));
        ShownWindow shown;
        ResultTable& table = shown.window.Table();
        const std::string title = "星河🌙旅人";
        shown.Search(Utf8ToWholeText(title));
        QTRY_COMPARE_WITH_TIMEOUT(shown.SearchButton()->text(), QStringLiteral("搜索"), 10000);
        const std::vector<ResultRow> rows = RowsOf(table);
        const Text source = Utf8ToWholeText(sites.RuleSource(testsites::RuleSite::Yunqi).name);
        // The title alone is not enough, as several rule sources may list the same novel; the
        // source decides which site's text is expected in the file.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const ResultRow& r) {
            return r.source == source && GbkToUtf8(r.title) == title;
        });
        QVERIFY(row != rows.end());
        const int k = static_cast<int>(row - rows.begin()) + 1;
        QTest::mouseClick(shown.Grid()->viewport(), Qt::LeftButton, {}, shown.RowCentre(k));
        QTest::mousePress(shown.Grid()->viewport(), Qt::RightButton, {}, shown.RowCentre(k));
        QTRY_VERIFY(shown.window.Menu()->isVisible());

        const testsites::RuleNovelInfo* novel = sites.RuleSearchHits(title).front();
        const QByteArray expected = QByteArray::fromStdString(
            Utf8ToGbk(sites.RuleDownloadedFile(testsites::RuleSite::Yunqi, *novel)));
        // The file's name keeps the emoji of the title, while its contents are in GBK, where such
        // a character has become "?".
        const std::filesystem::path file = folder / (title + ".txt");
        test::ModalWatch<ProgressWindow> watch([&](ProgressWindow& window) {
            QTRY_VERIFY_WITH_TIMEOUT(Contents(file) == expected, 20000);
            window.close();
        });
        shown.window.Menu()->actions()[1]->trigger();
        QVERIFY(watch.Seen());
    }

    // 发现: a source and a category chosen in the small window; the category's books fill the
    // grid page after page under the source's name, the button pausing and resuming the run, and
    // a row downloads from the menu as a search's row does.
    void exploreFillsTheGridWithACategoryAndItsRowsDownload() {
        test::StandInHome home;
        testsites::StandIn& sites = home.standIn();
        KeepRuleSources(home, "5");
        const std::filesystem::path folder = home.path() / "downloads";
        std::filesystem::create_directories(folder);
        WriteSetting(SettingsFile(), DownloaderSection(), FolderKey(), FromFsPath(folder));
        // The second page waits, so that the run can be seen paused and resumed.
        sites.SetFault("/yunqi/category/2/2.html",
                       testsites::Fault::Delay(std::chrono::seconds(1)));
        ShownWindow shown;
        ResultTable& table = shown.window.Table();
        auto* button = Find<QPushButton>(shown.window, "按钮3");
        const std::string name = sites.RuleSource(testsites::RuleSite::Yunqi).name;
        QStringList sourcesShown;
        QStringList categoriesShown;
        // The watch is in place before the click, since the chooser is open while mouseClick is
        // still running. Its lists are copied out for the checks that follow the closing.
        test::ModalWatch<ExploreChooser> choose([&](ExploreChooser& chooser) {
            auto* sourceBox = Find<QComboBox>(chooser, "书源");
            for (int i = 0; i < sourceBox->count(); ++i) {
                sourcesShown << sourceBox->itemText(i);
            }
            // The source is chosen before the categories are read, because the second box is
            // filled for the source selected in the first.
            sourceBox->setCurrentIndex(sourceBox->findText(QString::fromStdString(name)));
            auto* categoryBox = Find<QComboBox>(chooser, "分类");
            for (int i = 0; i < categoryBox->count(); ++i) {
                categoriesShown << categoryBox->itemText(i);
            }
            categoryBox->setCurrentIndex(categoryBox->findText(QStringLiteral("精选")));
            test::Screenshot(chooser, QStringLiteral("explore-chooser"));
            chooser.accept();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(choose.Seen());
        // Only the sources with categories are offered: 断桥书屋 lists none.
        QVERIFY(sourcesShown.contains(QString::fromStdString(name)));
        QVERIFY(!sourcesShown.contains(
            QString::fromStdString(sites.RuleSource(testsites::RuleSite::SearchFails).name)));
        QCOMPARE(categoriesShown, (QStringList{QStringLiteral("热门"), QStringLiteral("精选"),
                                               QStringLiteral("新书")}));
        QCOMPARE(button->text(), QStringLiteral("停止发现"));
        // The header and the ten books of the first page. The second page is held back for a
        // second, which leaves time to pause and resume while the run waits for it.
        QTRY_COMPARE_WITH_TIMEOUT(table.GridRowCount(), 11, 10000);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("继续发现"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("停止发现"));
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("发现"), 10000);

        test::Screenshot(shown.window, QStringLiteral("main-window-explore"));
        const auto& novels = sites.RuleNovels();
        const std::vector<ResultRow> rows = RowsOf(table);
        QCOMPARE(rows.size(), std::size_t{15});
        for (size_t i = 0; i < rows.size(); ++i) {
            // The category holds the last 15 novels of the list, in order: with 20 novels, row 0
            // would be novel 5 and row 14 novel 19. Fifteen rows are the ten of page 1 and five of
            // page 2, so nothing was lost or doubled by the pause.
            const testsites::RuleNovelInfo& novel = novels[novels.size() - 15 + i];
            QCOMPARE(GbkToUtf8(rows[i].title), novel.title);
            QCOMPARE(GbkToUtf8(rows[i].source), name);
        }
        // The last row came with the second page, after the pause, so the download also shows that
        // rows added by a resumed run carry their url and source.
        const int k = 15;
        const testsites::RuleNovelInfo& novel = novels.back();
        QTest::mouseClick(shown.Grid()->viewport(), Qt::LeftButton, {}, shown.RowCentre(k));
        QTest::mousePress(shown.Grid()->viewport(), Qt::RightButton, {}, shown.RowCentre(k));
        QTRY_VERIFY(shown.window.Menu()->isVisible());
        const QByteArray expected = QByteArray::fromStdString(
            Utf8ToGbk(sites.RuleDownloadedFile(testsites::RuleSite::Yunqi, novel)));
        const std::filesystem::path file = folder / (novel.title + ".txt");
        test::ModalWatch<ProgressWindow> watch([&](ProgressWindow& window) {
            QTRY_VERIFY_WITH_TIMEOUT(Contents(file) == expected, 20000);
            window.close();
        });
        shown.window.Menu()->actions()[1]->trigger();
        QVERIFY(watch.Seen());
    }

    void closingEndsTheProgramPromptlyDuringASlowPage() {
        test::StandInHome home;
        home.standIn().SetFault("/topallvisit/1.html",
                                testsites::Fault::Delay(std::chrono::seconds(30)));
        auto shown = std::make_unique<ShownWindow>();
        QTest::mouseClick(shown->RankingButton(), Qt::LeftButton);
        QTRY_COMPARE(RequestsTo(home.standIn(), "/topallvisit/1.html"), 1);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(shown->window.close());
        shown.reset();
        // The page is held back for 30 seconds, so staying under 3 shows that closing gives up the
        // fetch and does not wait for it. The time covers both close() and the destruction of the
        // window.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    }
};

}  // namespace vazoz

// Supplies main() with the application object that widgets need and runs the slots of the class.
// The .moc include after it is needed because the class with Q_OBJECT is defined in a .cpp file,
// and it must come after the class, whose definition it uses.
QTEST_MAIN(vazoz::MainWindowTest)
#include "main_window_test.moc"
