// The result table of the main window: the same answers as the in-memory table for every
// sequence of operations, the selection queries, and writes that arrive from another thread.
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <thread>
#include <vector>

#include "base/memory_result_table.h"
#include "gui/widgets/qt_result_table.h"
#include "gui/widgets/queued_table_writer.h"
#include "gui/widgets/result_grid_view.h"
#include "net/encoding.h"

namespace vazoz {
namespace {

using Script = std::function<void(ResultTable&)>;

// A ranking-like fill: grid row and index, title, hidden link and source.
void AddRows(ResultTable& table, int count) {
    for (int k = table.HiddenItemCount() + 1, last = k + count - 1; k <= last; ++k) {
        table.AppendGridRow();
        table.SetCellText(k, kIndexColumn, IntToText(k));
        table.SetCellText(k, kTitleColumn, Gbk("书") + IntToText(k));
        table.AppendHiddenItem();
        table.SetHiddenText(k - 1, kUrlColumn, "http://site/" + IntToText(k) + "/");
        table.SetHiddenText(k - 1, kSourceColumn, Gbk("乐文"));
    }
}

// Everything a reader can ask, including just past both ends.
Text Readings(const ResultTable& table) {
    Text all = IntToText(table.GridRowCount()) + "|" + IntToText(table.HiddenItemCount()) + "\n";
    for (int row = -1; row <= table.GridRowCount(); ++row) {
        for (int column = -1; column <= 4; ++column) {
            all += table.CellText(row, column) + "\t";
        }
        all += "\n";
    }
    for (int item = -1; item <= table.HiddenItemCount(); ++item) {
        all += table.HiddenText(item, -1) + "\t" + table.HiddenText(item, kUrlColumn) + "\t" +
               table.HiddenText(item, kSourceColumn) + "\t" + table.HiddenText(item, 2) + "\n";
    }
    return all;
}

struct ScriptCase {
    const char* name;
    Script script;
};

const std::vector<ScriptCase>& ScriptCases() {
    static const std::vector<ScriptCase> cases = {
        {"three rows", [](ResultTable& t) { AddRows(t, 3); }},
        {"clear after a hundred rows",
         [](ResultTable& t) {
             t.SetCellText(0, kTitleColumn, Gbk("小说名称"));
             AddRows(t, 100);
             t.Clear();
         }},
        {"fill, clear, fill again",
         [](ResultTable& t) {
             AddRows(t, 5);
             t.Clear();
             AddRows(t, 2);
         }},
        {"grid one row ahead of the hidden list",
         [](ResultTable& t) {
             AddRows(t, 2);
             t.AppendGridRow();
             t.SetCellText(3, kIndexColumn, "3");
         }},
        {"writes outside the table change nothing",
         [](ResultTable& t) {
             t.SetCellText(1, kIndexColumn, "x");
             t.SetCellText(0, 4, "x");
             t.SetCellText(-1, 0, "x");
             t.SetHiddenText(0, kUrlColumn, "x");
             AddRows(t, 1);
             t.SetHiddenText(1, kUrlColumn, "x");
             t.SetHiddenText(0, 2, "x");
         }},
        {"row count set above and back to the header",
         [](ResultTable& t) {
             t.SetGridRowCount(4);
             t.SetCellText(3, kAuthorColumn, "a");
             t.SetGridRowCount(2);
             t.SetGridRowCount(0);
         }},
        {"GBK bytes kept exactly",
         [](ResultTable& t) {
             t.AppendGridRow();
             t.SetCellText(1, kTitleColumn, "\x81\x40\xfe\xfe|\xa1\xa1");
         }},
    };
    return cases;
}

}  // namespace

class ResultTableTest : public QObject {
    Q_OBJECT

  private slots:
    void answersLikeTheMemoryTable() {
        for (const ScriptCase& c : ScriptCases()) {
            ResultGridView view;
            QtResultTable table(&view);
            MemoryResultTable expected;
            c.script(table);
            c.script(expected);
            QVERIFY2(Readings(table) == Readings(expected), c.name);
            QCOMPARE(view.model()->rowCount(), table.GridRowCount() - 1);
        }
    }

    void gridShowsCellsAndHeader() {
        ResultGridView view;
        QtResultTable table(&view);
        table.SetCellText(0, kTitleColumn, Gbk("小说名称"));
        AddRows(table, 2);
        QCOMPARE(view.model()->headerData(kTitleColumn, Qt::Horizontal).toString(),
                 QStringLiteral("小说名称"));
        QCOMPARE(view.model()->index(1, kTitleColumn).data().toString(), QStringLiteral("书2"));
        // The four columns of cells, then 来源, which shows the hidden source of its row as
        // soon as it is written.
        QCOMPARE(view.model()->columnCount(), 5);
        QCOMPARE(view.model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("来源"));
        QCOMPARE(view.model()->index(1, 4).data().toString(), QStringLiteral("乐文"));
        QSignalSpy changed(view.model(), &QAbstractItemModel::dataChanged);
        table.SetHiddenText(1, kSourceColumn, Utf8ToWholeText("📚拾光书库"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex(), view.model()->index(1, 4));
        QCOMPARE(view.model()->index(1, 4).data().toString(), QStringLiteral("📚拾光书库"));
        QCOMPARE(view.model()->index(1, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("来源：📚拾光书库"));
        table.SetHiddenText(1, kUrlColumn, "http://site/2/");
        QCOMPARE(changed.size(), 1);
    }

    void selectionQueries_data() {
        QTest::addColumn<int>("firstModelRow");
        QTest::addColumn<int>("lastModelRow");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("nothing selected") << -1 << -1 << -1 << -1;
        QTest::newRow("rows 2 to 4") << 1 << 3 << 2 << 4;
        QTest::newRow("row 4 alone") << 3 << 3 << 4 << 4;
    }

    void selectionQueries() {
        QFETCH(int, firstModelRow);
        QFETCH(int, lastModelRow);
        ResultGridView view;
        QtResultTable table(&view);
        AddRows(table, 6);
        if (firstModelRow >= 0) {
            const QAbstractItemModel* model = view.model();
            view.selectionModel()->select(
                QItemSelection(model->index(firstModelRow, 0), model->index(lastModelRow, 3)),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        QTEST(table.FirstSelectedRow(), "first");
        QTEST(table.LastSelectedRow(), "last");
    }

    void threadWritesArriveInOrderOnTheUiThread() {
        ResultGridView view;
        QtResultTable table(&view);
        QueuedTableWriter writer(table, UiMailbox(&table));
        std::thread filler([&writer] {
            for (int k = 1; k <= 50; ++k) {
                AddRows(writer, 1);
                writer.Flush();
            }
        });
        filler.join();
        // The writer answers its own thread at once; the window's table waits for the UI thread.
        QCOMPARE(writer.HiddenText(49, kUrlColumn), Text("http://site/50/"));
        QCOMPARE(table.GridRowCount(), 1);
        QCoreApplication::processEvents();
        MemoryResultTable expected;
        AddRows(expected, 50);
        QVERIFY(Readings(table) == Readings(expected));
    }

    void writesOfAClosedRunAreDropped() {
        ResultGridView view;
        QtResultTable table(&view);
        const UiMailbox stoppedRun(&table);
        QueuedTableWriter stopped(table, stoppedRun);
        AddRows(stopped, 3);
        stopped.Flush();
        stoppedRun.Close();
        QueuedTableWriter next(table, UiMailbox(&table));
        AddRows(next, 1);
        next.Flush();
        AddRows(stopped, 1);
        stopped.Flush();
        QCoreApplication::processEvents();
        QCOMPARE(table.GridRowCount(), 2);
        QCOMPARE(table.CellText(1, kIndexColumn), Text("1"));
    }
};

}  // namespace vazoz

QTEST_MAIN(vazoz::ResultTableTest)
#include "result_table_test.moc"
