// The sources' window over a real source folder in a temporary home whose settings send every
// host to the loopback stand-in; imports read real files and fetch from a server on 127.0.0.1.
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>
#include <algorithm>
#include <fstream>
#include <map>

#include "catalogue/source_test_report.h"
#include "gui/sources/source_table_model.h"
#include "gui/sources/source_test_window.h"
#include "gui/sources/source_verify_window.h"
#include "gui/sources/sources_window.h"
#include "gui/widgets/readable_selection.h"
#include "net/encoding.h"
#include "sites/biquge/biquge_source.h"
#include "sites/lewen/lewen_source.h"
#include "sites/rules/store/source_store.h"
#include "tests/gui/modal_watch.h"
#include "tests/gui/screenshot.h"
#include "tests/net/loopback_server.h"
#include "tests/support/sample_source.h"
#include "tests/support/stand_in_home.h"
#include "tests/support/time_bound.h"

using namespace vazoz;
namespace fs = std::filesystem;

namespace {

template <class Control>
Control* Find(QWidget& window, const char* name) {
    auto* control = window.findChild<Control*>(QString::fromUtf8(name));
    if (control == nullptr) {
        qFatal("no control %s", name);
    }
    return control;
}

std::string Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return file.string();
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every file of the source folder with its bytes.
std::map<std::string, std::string> FolderContents() {
    std::map<std::string, std::string> contents;
    std::error_code error;
    for (fs::directory_iterator entry(rules::SourceFolder(), error), end; !error && entry != end;
         entry.increment(error)) {
        // The folder's lock is no source file.
        if (entry->path().filename() != ".lock") {
            contents[entry->path().filename().string()] = Contents(entry->path());
        }
    }
    return contents;
}

QStringList RowTexts(QTableView* table, int row) {
    QStringList texts;
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        texts << table->model()->index(row, column).data().toString();
    }
    return texts;
}

QList<QStringList> AllRows(QTableView* table) {
    QList<QStringList> rows;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        rows << RowTexts(table, row);
    }
    return rows;
}

void SelectRow(QTableView* table, int row) {
    table->selectionModel()->clearSelection();
    const QRect place = table->visualRect(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, place.center());
}

// The window shown over this home's folder, as the main window opens it.
struct ShownWindow {
    explicit ShownWindow(const test::StandInHome& home)
        : window(rules::SourceFolder(), home.sites()) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QTableView* Table() { return Find<QTableView>(window, "高级表格1"); }
    QPushButton* Button(const char* name) { return Find<QPushButton>(window, name); }

    SourcesWindow window;
};

// The row of the source of that name; -1 for none.
int RowNamed(QTableView* table, const QString& name) {
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (table->model()->index(row, 0).data().toString() == name) {
            return row;
        }
    }
    return -1;
}

// The report with every time ("12 ms") as "N ms": what two runs of one test share.
QString WithoutTimes(QString report) {
    static const QRegularExpression time(QStringLiteral("\\d+ ms"));
    return report.replace(time, QStringLiteral("N ms"));
}

QStringList BuiltInRow(const char* name, const test::StandInHome& home) {
    return {QString::fromUtf8(name),
            QString::fromStdString(GbkToUtf8(BiqugeSource().Host(home.sites()))),
            QString(),
            QStringLiteral("启用"),
            QStringLiteral("内置"),
            QString()};
}

QStringList RuleRow(const QString& name, const QString& url, const QString& group = {},
                    const QString& enabled = QStringLiteral("启用"),
                    const QString& status = QStringLiteral("可用"), const QString& check = {}) {
    return {name, url, group, enabled, status, check};
}

// The report of an import: the text of the message it ends with.
QString ImportReport(SourcesWindow& window, const std::function<void()>& start) {
    QString report;
    test::ModalWatch<QMessageBox> watch([&report](QMessageBox& box) {
        report = box.text();
        box.accept();
    });
    QSignalSpy finished(&window, &SourcesWindow::importFinished);
    start();
    if (!finished.wait(20000)) {
        qWarning("the import did not finish");
    }
    return report;
}

}  // namespace

class SourcesWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void showsTheBuiltInSitesFirstThenTheFolderInItsOrder() {
        test::StandInHome home;
        const fs::path folder = rules::SourceFolder();
        // Files in the order of their names; an array file in its own order.
        Write(folder / "b.json",
              "[" + test::SampleSource("乙 🌙", "http://b.example") + "," +
                  test::SampleSource("丙", "http://c.example", R"("enabled":false,)") + "]");
        Write(folder / "a.json",
              test::SampleSource("甲", "http://a.example", R"("bookSourceGroup":"精校",)"));
        Write(folder / "d.json", test::SampleSource("丁", "http://d.example",
                                                    R"js("header":"@js:java.webView(result)",)js"));
        ShownWindow shown(home);
        QTableView* table = shown.Table();
        QStringList headers;
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            headers << table->model()->headerData(column, Qt::Horizontal).toString();
        }
        QCOMPARE(headers, QStringList({QStringLiteral("名称"), QStringLiteral("网址"),
                                       QStringLiteral("分组"), QStringLiteral("启用"),
                                       QStringLiteral("状态"), QStringLiteral("校验")}));
        QStringList lewen = BuiltInRow("乐文", home);
        lewen[1] = QString::fromStdString(GbkToUtf8(LewenSource().Host(home.sites())));
        QCOMPARE(
            AllRows(table),
            QList<QStringList>({
                BuiltInRow("笔趣阁", home),
                lewen,
                RuleRow(QStringLiteral("甲"), QStringLiteral("http://a.example"),
                        QStringLiteral("精校")),
                // Characters GBK lacks stay whole.
                RuleRow(QStringLiteral("乙 🌙"), QStringLiteral("http://b.example")),
                RuleRow(QStringLiteral("丙"), QStringLiteral("http://c.example"), {},
                        QStringLiteral("停用")),
                RuleRow(QStringLiteral("丁"), QStringLiteral("http://d.example"), {},
                        QStringLiteral("启用"), QStringLiteral("不可用：header（java.webView）")),
            }));
        QVERIFY(!Find<QPlainTextEdit>(shown.window, "编辑框1")->isVisible());
        // A selected row's text, its address too, reads well on the selection.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QPalette& palette = table->palette();
            const double contrast = ContrastRatio(palette.color(group, QPalette::HighlightedText),
                                                  palette.color(group, QPalette::Highlight));
            QVERIFY2(contrast >= kReadableContrast, qPrintable(QString::number(contrast)));
        }

        // Nothing to change or test while nothing is selected, or a built-in site alone.
        QVERIFY(shown.Button("按钮1")->isEnabled());
        for (const char* name : {"按钮2", "按钮3", "按钮5"}) {
            QVERIFY(!shown.Button(name)->isEnabled());
        }
        SelectRow(table, 0);
        for (const char* name : {"按钮2", "按钮3", "按钮4", "按钮5"}) {
            QVERIFY(!shown.Button(name)->isEnabled());
        }
        SelectRow(table, 3);
        for (const char* name : {"按钮2", "按钮3", "按钮4", "按钮5"}) {
            QVERIFY(shown.Button(name)->isEnabled());
        }
        // One source is tested at a time.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          table->visualRect(table->model()->index(4, 0)).center());
        QCOMPARE(table->selectionModel()->selectedRows().size(), 2);
        QVERIFY(!shown.Button("按钮4")->isEnabled());
        SelectRow(table, 3);
        test::Screenshot(shown.window, QStringLiteral("sources-window"));
    }

    void changesOfTheSelectionAreWrittenToTheirFiles_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("confirm");   // the answer to 删除's question
        QTest::addColumn<QString>("aFile");  // a.json afterwards; "-" for no file
        QTest::addColumn<QString>("aRow");   // the 启用 cell of 甲 afterwards; "-" for no row
        QTest::newRow("停用") << "按钮3" << true << R"("enabled": false)"
                              << "停用";
        QTest::newRow("启用 of an enabled one writes nothing") << "按钮2" << true << ""
                                                               << "启用";
        QTest::newRow("删除") << "按钮5" << true << "-"
                              << "-";
        QTest::newRow("删除, answered no") << "按钮5" << false << ""
                                           << "启用";
    }

    void changesOfTheSelectionAreWrittenToTheirFiles() {
        QFETCH(QString, button);
        QFETCH(bool, confirm);
        QFETCH(QString, aFile);
        QFETCH(QString, aRow);
        test::StandInHome home;
        const fs::path folder = rules::SourceFolder();
        const std::string a = test::SampleSource("甲", "http://a.example");
        Write(folder / "a.json", a);
        Write(folder / "b.json", test::SampleSource("乙", "http://b.example"));
        const std::string unreadable = Write(folder / "c.json", "{ not json");
        ShownWindow shown(home);
        SelectRow(shown.Table(), 2);
        test::ModalWatch<QMessageBox> watch([confirm](QMessageBox& box) {
            box.button(confirm ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        QTest::mouseClick(shown.Button(button.toUtf8().constData()), Qt::LeftButton);
        QCOMPARE(watch.Seen(), button == QStringLiteral("按钮5"));

        const std::map<std::string, std::string> files = FolderContents();
        if (aFile == QStringLiteral("-")) {
            QVERIFY(!files.contains("a.json"));
        } else if (aFile.isEmpty()) {
            QCOMPARE(files.at("a.json"), a);
        } else {
            QVERIFY(files.at("a.json").find(aFile.toStdString()) != std::string::npos);
        }
        // The other sources' files, and one that cannot be read, stay as they were.
        QCOMPARE(files.at("b.json"), test::SampleSource("乙", "http://b.example"));
        QCOMPARE(files.at("c.json"), std::string("{ not json"));
        QTableView* table = shown.Table();
        if (aRow == QStringLiteral("-")) {
            QCOMPARE(table->model()->rowCount(), 3);
            QCOMPARE(RowTexts(table, 2)[0], QStringLiteral("乙"));
        } else {
            QCOMPARE(RowTexts(table, 2)[0], QStringLiteral("甲"));
            QCOMPARE(RowTexts(table, 2)[3], aRow);
            // The row stays selected, for the next change.
            QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        }
    }

    // 校验 of the selected sources: their lines as each check ends and the progress over them,
    // the results written and shown in the column 校验, which orders the table; then 删除失效
    // removes the broken one after a question.
    void verifiesTheSelectedSourcesAndRemovesTheBrokenOnes() {
        test::StandInHome home;
        QVERIFY(home.standIn().WriteRuleSources(rules::SourceFolder()));
        const std::string yunqi = home.standIn().RuleSource(testsites::RuleSite::Yunqi).name;
        const std::string failing =
            home.standIn().RuleSource(testsites::RuleSite::SearchFails).name;
        ShownWindow shown(home);
        QTableView* table = shown.Table();
        table->selectionModel()->clearSelection();
        for (const std::string& name : {yunqi, failing}) {
            table->selectionModel()->select(
                table->model()->index(RowNamed(table, QString::fromStdString(name)), 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        test::ModalWatch<QInputDialog> ask([](QInputDialog& dialog) {
            QCOMPARE(dialog.textValue(), QStringLiteral("我的"));
            dialog.setTextValue(QStringLiteral("九州风云录"));
            dialog.accept();
        });
        QString report;
        int progress = -1;
        test::ModalWatch<SourceVerifyWindow> check([&](SourceVerifyWindow& window) {
            QTRY_VERIFY_WITH_TIMEOUT(!window.Running(), 20000);
            report = window.Report();
            progress = Find<QProgressBar>(window, "进度条1")->value();
            test::Screenshot(window, QStringLiteral("sources-verify"));
            Find<QPushButton>(window, "按钮1")->click();
        });
        QTest::mouseClick(shown.Button("按钮6"), Qt::LeftButton);
        QVERIFY(ask.Seen());
        QVERIFY(check.Seen());
        QCOMPARE(progress, 2);
        QVERIFY2(report.contains(QString::fromStdString(yunqi) + QStringLiteral("\t可用（")),
                 qPrintable(report));
        QVERIFY2(
            report.contains(QString::fromStdString(failing) + QStringLiteral("\t失效：搜索（")),
            qPrintable(report));
        auto checkOf = [&](const std::string& name) {
            return RowTexts(table, RowNamed(table, QString::fromStdString(name)))[5];
        };
        QCOMPARE(checkOf(failing), QStringLiteral("失效"));
        QVERIFY(checkOf(yunqi).endsWith(QStringLiteral(" ms")));
        // Ordered by 校验, the broken source comes last.
        table->horizontalHeader()->sectionClicked(SourceTableModel::kCheckColumn);
        QCOMPARE(RowTexts(table, table->model()->rowCount() - 1)[0],
                 QString::fromStdString(failing));
        test::Screenshot(shown.window, QStringLiteral("sources-window-checked"));

        test::ModalWatch<QMessageBox> confirm(
            [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
        QTest::mouseClick(shown.Button("按钮7"), Qt::LeftButton);
        QVERIFY(confirm.Seen());
        QCOMPARE(RowNamed(table, QString::fromStdString(failing)), -1);
        QVERIFY(RowNamed(table, QString::fromStdString(yunqi)) != -1);
    }

    void aFileOfTheFolderThatCannotBeReadIsShown() {
        test::StandInHome home;
        const fs::path folder = rules::SourceFolder();
        const std::string bad = Write(folder / "坏.json", "[{\"bookSourceName\": ");
        Write(folder / "a.json", test::SampleSource("甲", "http://a.example"));
        ShownWindow shown(home);
        const auto* problems = Find<QPlainTextEdit>(shown.window, "编辑框1");
        QVERIFY(problems->isVisible());
        const QString text = problems->toPlainText();
        QVERIFY2(text.startsWith(QStringLiteral("书源文件无法读取：") +
                                 QString::fromStdString(bad) + QStringLiteral("（")) &&
                     text.endsWith(QStringLiteral("）")) && !text.contains(u'\n'),
                 qPrintable(text));
        QCOMPARE(shown.Table()->model()->rowCount(), 3);
        test::Screenshot(shown.window, QStringLiteral("sources-window-unreadable-file"));
    }

    void importsFilesChosenInTheFileDialog() {
        test::StandInHome home;
        const fs::path inputs = home.path() / "inputs";
        QVERIFY(home.standIn().WriteRuleSources(inputs));
        const testsites::RuleSourceInfo& first = home.standIn().RuleSources().front();
        const std::string array =
            Write(inputs / "合集.json",
                  "[" + test::SampleSource("远甲", "http://127.0.0.1:8001") + ",{}]");
        ShownWindow shown(home);
        auto* menu = shown.Button("按钮1")->menu();
        QVERIFY(menu != nullptr);
        test::ModalWatch<QFileDialog> choose([&](QFileDialog& dialog) {
            dialog.setDirectory(QString::fromStdString(inputs.string()));
            // The names typed into the file-name field, as a user types them. (selectFile
            // leaves the field as it is while the field has the focus, which it has as soon
            // as the dialog is the active window; accept() would then find no file.)
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(field != nullptr);
            field->setText(
                QStringLiteral("\"%1\" \"合集.json\"").arg(QString::fromStdString(first.fileName)));
            // accept() is the dialog's own: the button 打开 calls it.
            QMetaObject::invokeMethod(&dialog, "accept");
        });
        const QString report =
            ImportReport(shown.window, [menu] { menu->actions()[0]->trigger(); });
        QVERIFY(choose.Seen());
        QCOMPARE(report,
                 QStringLiteral("已导入：%1\n书源无法读取：%2 第 2 项（没有 bookSourceUrl）\n"
                                "已导入：远甲")
                     .arg(QString::fromStdString(first.name), QString::fromStdString(array)));
        const QList<QStringList> rows = AllRows(shown.Table());
        QCOMPARE(rows.size(), 4);
        QStringList names = {rows[2][0], rows[3][0]};
        names.sort();
        QStringList expected = {QString::fromStdString(first.name), QStringLiteral("远甲")};
        expected.sort();
        QCOMPARE(names, expected);
        QCOMPARE(FolderContents().size(), std::size_t{2});
    }

    void importsFromAnAddressOffTheUiThread_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("report");  // %1: the address
        QTest::addColumn<int>("rows");
        QTest::newRow("a source") << "/s.json" << 200 << "已导入：远乙" << 3;
        // The reason is the request engine's; the message starts so.
        QTest::newRow("a page that is missing")
            << "/gone.json" << 404 << "书源地址无法读取：%1（" << 2;
    }

    void importsFromAnAddressOffTheUiThread() {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, report);
        test::StandInHome home;
        test::LoopbackServer server;
        server.Serve(path.toStdString(), {status,
                                          {{"Content-Type", "application/json"}},
                                          test::SampleSource("远乙", "http://127.0.0.1:8002")});
        const QString address =
            QString::fromStdString("http://" + server.Address(path.toStdString()));
        ShownWindow shown(home);
        test::ModalWatch<QInputDialog> ask([&address](QInputDialog& dialog) {
            dialog.setTextValue(address);
            dialog.accept();
        });
        QMenu* menu = shown.Button("按钮1")->menu();
        const QString said = ImportReport(shown.window, [menu] { menu->actions()[1]->trigger(); });
        QVERIFY(ask.Seen());
        if (status == 200) {
            QCOMPARE(said, report);
        } else {
            QVERIFY2(said.startsWith(report.arg(address)), qPrintable(said));
        }
        QTEST(shown.Table()->model()->rowCount(), "rows");
        QCOMPARE(server.Requests().size(), std::size_t{1});
    }

    void opensQuicklyOverThousandsOfSources() {
        test::StandInHome home;
        const fs::path folder = rules::SourceFolder();
        constexpr int kSources = 4000;
        // One file a source, as an import of a community collection leaves the folder.
        for (int k = 0; k < kSources; ++k) {
            const std::string number = std::to_string(k);
            Write(folder / ("s" + number + ".json"),
                  test::SampleSource("书源" + number + " ✨", "http://s" + number + ".example"));
        }
        const double seconds = test::SecondsOf([&home] {
            ShownWindow shown(home);
            QCOMPARE(shown.Table()->model()->rowCount(), kSources + 2);
            shown.Table()->scrollToBottom();
            QCoreApplication::processEvents();
        });
        qInfo("%d sources: the window opened in %.3f s", kSources, seconds);
        QVERIFY2(seconds < 1.0 * test::kSlowness, qPrintable(QString::number(seconds)));
    }

    // 测试 asks for a word and shows the report that `vazoz-cli source test` prints for it, the
    // same lines (times aside) whether the test passes or a step gives nothing.
    void testShowsTheReportOfTheSelectedSource_data() {
        QTest::addColumn<int>("site");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("inReport");
        QTest::newRow("POST search in GBK")
            << int(testsites::RuleSite::Shuhai) << QStringLiteral("九州风云录")
            << QStringLiteral("测试通过：每一步都有结果")
            << QStringLiteral("ruleContent.content：");
        QTest::newRow("JSON API with an emoji")
            << int(testsites::RuleSite::Shiguang) << QStringLiteral("星河🌙旅人")
            << QStringLiteral("测试通过：每一步都有结果") << QStringLiteral("星河🌙旅人");
        QTest::newRow("search answers 500")
            << int(testsites::RuleSite::SearchFails) << QStringLiteral("九州风云录")
            << QStringLiteral("测试未通过：有一步没有结果") << QStringLiteral("（服务器错误 500）");
    }

    void testShowsTheReportOfTheSelectedSource() {
        QFETCH(int, site);
        QFETCH(QString, word);
        test::StandInHome home;
        QVERIFY(home.standIn().WriteRuleSources(rules::SourceFolder()));
        const testsites::RuleSourceInfo& info =
            home.standIn().RuleSource(static_cast<testsites::RuleSite>(site));
        ShownWindow shown(home);
        const int row = RowNamed(shown.Table(), QString::fromStdString(info.name));
        QVERIFY(row >= 2);
        SelectRow(shown.Table(), row);
        QVERIFY(shown.Button("按钮4")->isEnabled());

        test::ModalWatch<QInputDialog> ask([&word](QInputDialog& dialog) {
            dialog.setTextValue(word);
            dialog.accept();
        });
        QString report, ending;
        test::ModalWatch<SourceTestWindow> watch([&](SourceTestWindow& window) {
            QTRY_VERIFY_WITH_TIMEOUT(!window.Running(), 10000);
            report = window.Report();
            ending = Find<QLabel>(window, "标签1")->text();
            QCOMPARE(Find<QPlainTextEdit>(window, "编辑框1")->toPlainText() + u'\n', report);
            QCOMPARE(Find<QPushButton>(window, "按钮1")->text(), QStringLiteral("关闭"));
            test::Screenshot(window,
                             QStringLiteral("source-test-") +
                                 QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-'));
            QTest::mouseClick(Find<QPushButton>(window, "按钮1"), Qt::LeftButton);
        });
        QTest::mouseClick(shown.Button("按钮4"), Qt::LeftButton);
        QVERIFY(ask.Seen());
        QVERIFY(watch.Seen());
        QTEST(ending, "ending");
        QFETCH(QString, inReport);
        QVERIFY2(report.contains(inReport), qPrintable(report));

        // The same steps run here again give the same lines.
        rules::SourceStore store(rules::SourceFolder());
        store.Load();
        std::string expected;
        WriteSourceTestReport(*FindTestedSource(store, info.name), word.toStdString(),
                              [&expected](const std::string& line) { expected += line + '\n'; });
        QCOMPARE(WithoutTimes(report), WithoutTimes(QString::fromStdString(expected)));
    }

    // A source whose pages stall: 停止 ends the test at once with the step's failure, and the
    // window stays to show it; closing the window during a test ends it as promptly.
    void aTestCanBeStoppedOrClosedWhileItsPageStalls_data() {
        QTest::addColumn<bool>("stop");  // else the window is closed
        QTest::newRow("停止") << true;
        QTest::newRow("closed") << false;
    }

    void aTestCanBeStoppedOrClosedWhileItsPageStalls() {
        QFETCH(bool, stop);
        test::StandInHome home;
        QVERIFY(home.standIn().WriteRuleSources(rules::SourceFolder()));
        const std::string name = home.standIn().RuleSource(testsites::RuleSite::PagesStall).name;
        ShownWindow shown(home);
        SelectRow(shown.Table(), RowNamed(shown.Table(), QString::fromStdString(name)));
        test::ModalWatch<QInputDialog> ask([](QInputDialog& dialog) {
            dialog.setTextValue(QStringLiteral("九州风云录"));
            dialog.accept();
        });
        qint64 took = -1;
        QString report, ending;
        test::ModalWatch<SourceTestWindow> watch([&](SourceTestWindow& window) {
            QTRY_VERIFY(window.Report().contains(QStringLiteral("搜索：九州风云录")));
            // The search page is on its way.
            QTRY_VERIFY(std::ranges::any_of(home.standIn().Requests(), [](const auto& request) {
                return request.Path().starts_with("/chilai/");
            }));
            QVERIFY(window.Running());
            QCOMPARE(Find<QPushButton>(window, "按钮1")->text(), QStringLiteral("停止"));
            QElapsedTimer clock;
            clock.start();
            if (stop) {
                QTest::mouseClick(Find<QPushButton>(window, "按钮1"), Qt::LeftButton);
                QTRY_VERIFY_WITH_TIMEOUT(!window.Running(), 2000);
                took = clock.elapsed();
                report = window.Report();
                ending = Find<QLabel>(window, "标签1")->text();
                test::Screenshot(window, QStringLiteral("source-test-stopped"));
            }
            window.close();
            if (!stop) {
                took = clock.elapsed();
            }
        });
        QElapsedTimer all;
        all.start();
        QTest::mouseClick(shown.Button("按钮4"), Qt::LeftButton);
        QVERIFY(watch.Seen());
        // The window has gone and its worker has been joined.
        QVERIFY2(all.elapsed() < 5000, qPrintable(QString::number(all.elapsed())));
        QVERIFY2(took >= 0 && took < 2000, qPrintable(QString::number(took)));
        if (stop) {
            QCOMPARE(ending, QStringLiteral("测试已停止"));
            QVERIFY2(report.contains(QStringLiteral("  失败：")), qPrintable(report));
        }
    }
};

QTEST_MAIN(SourcesWindowTest)
#include "sources_window_test.moc"
