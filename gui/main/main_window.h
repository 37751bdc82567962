// The main window: the search box and its two buttons, the result grid, the label that tells
// why a search shows no rows (nothing found, or a word over the cap), the popup menu "菜单"
// and the one-shot clock 时钟1.
//
// The ranking list runs on a thread of its own and writes the grid through queued calls. A search
// ends the ranking run for good first, then asks every source in use (the two built-in sites and
// every enabled, usable rule source) on a worker of its own: the built-in sites' rows are shown
// before the click returns, the others reach the grid source by source as each search ends;
// meanwhile 按钮1 reads "停止" and stops it. While a search runs the window
// takes no other command (a second search, a ranking run or a menu entry): only the search fills
// the table then.
#pragma once

#include <QEventLoop>
#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/controlled_worker.h"
#include "base/result_table.h"
#include "catalogue/search.h"
#include "gui/widgets/ui_mailbox.h"
#include "net/stop.h"
#include "sites/rules/model/explore_entries.h"
#include "sites/rules/model/source_model.h"
#include "sites/site_failure.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace vazoz {

class QtResultTable;
class ResultGridView;

class MainWindow : public QWidget {
    Q_OBJECT

  public:
    static constexpr QPoint kPlace{50, 50};
    static constexpr QSize kOuterSize{646, 416};

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up steps after the connection check: the clock, the grid's columns and header,
    // the work folders.
    void StartUp();

    ResultTable& Table();
    SelectionRange Selection() const { return selection_; }
    QMenu* Menu() const { return menu_; }

    // The click handlers of 按钮1 and 按钮2. While the rule sources are being asked, 按钮1
    // stops their search instead: the rows that arrived stay.
    void StartSearch();
    void PressRankingButton();
    // 按钮3 "发现": with no category being read, asks for a source and a category in a small
    // window and reads the category's books into the grid page after page, as the ranking list
    // does; while it reads, the button pauses it, and then resumes it.
    void PressExploreButton();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The ranking run as 按钮2 shows it; the caption follows from the state.
    enum class RankingState { kNoRun, kRunning, kPaused };
    static QString RankingCaption(RankingState state);
    void SetRankingState(RankingState state);
    // A category's run as 按钮3 shows it. It runs on the ranking list's thread, in its place: one
    // of the two fills the grid at a time.
    static QString ExploreCaption(RankingState state);
    void SetExploreState(RankingState state);
    void StartExploreRun(const rules::RuleSource& source, const rules::ExploreEntry& category);
    // On the UI thread, for a run that ended, with the failure that ended it (UTF-8) if any.
    void EndExploreRun(const std::optional<std::string>& failure);

    void SetUpGrid();
    enum class MessageKind { kMessage, kFailures };
    void ShowSearchMessage(const QString& message, MessageKind kind = MessageKind::kMessage);
    // 标签1 over the grid's area while the grid is hidden; under the rows, the grid shortened,
    // while both are shown.
    void PlaceSearchMessage();
    // searchFailures_ on 标签1, as many as it has room for, and every one in its tooltip.
    void ShowFailures();
    // What the search tells the window: through the mailbox, on the UI thread.
    class WindowSearchSink : public SearchSink {
      public:
        WindowSearchSink(MainWindow& window, UiMailbox mailbox, bool othersAsked)
            : window_(window), mailbox_(std::move(mailbox)), othersAsked_(othersAsked) {}
        void Rows(std::size_t place, std::span<const ResultRow> rows) override;
        void Failed(const SearchFailure& failure) override;
        void LeadingTold() override;

      private:
        MainWindow& window_;
        UiMailbox mailbox_;
        bool othersAsked_;
    };

    // The search of every source in use, on a worker of its own.
    void StartSourceSearch(Text word);
    void AddSourceRows(const std::vector<ResultRow>& rows);
    void StopSourceSearch();
    // Ends the worker's search and drops what it still posts, and nothing else.
    void AbandonSourceSearch();
    // On the UI thread, when every source has answered or the person stopped the search.
    void EndSourceSearch(bool stopped);
    void StartRankingRun();
    // On the UI thread, for a run that ended at a page that did not arrive.
    void EndRankingRun(const SiteFailure& failure);
    void StopRankingForGood();
    void PauseRanking();
    void OpenMenu(QPoint globalPosition, bool detailsEnabled, bool downloadEnabled);
    void OpenMenuOverGrid(QPoint globalPosition);
    void TakeSelection();
    void ShowDetails();
    void StartDownload();
    void ShowShelf();
    void ShowSources();
    void ShowSettings();
    void ShowAbout();
    void FirstTick();

    QLineEdit* searchBox_;
    QPushButton* searchButton_;
    QPushButton* rankingButton_;
    QPushButton* exploreButton_;
    ResultGridView* grid_;
    QLabel* searchMessageLabel_;
    QTimer* clock_;
    QMenu* menu_;
    QAction* detailsEntry_;
    QAction* downloadEntry_;
    QtResultTable* table_;

    SelectionRange selection_;
    RankingState rankingState_ = RankingState::kNoRun;
    RankingState exploreState_ = RankingState::kNoRun;
    bool searching_ = false;
    bool askingSources_ = false;
    // A built-in site's page held the title, or a rule source's hit arrived.
    bool foundAny_ = false;
    // What 标签1 says once the search has ended: the built-in sites' pages that did not arrive,
    // then the rule sources that failed, one line each.
    QStringList searchFailures_;
    // Ends the transfers of a search or a details window when the program is closing.
    StopSource closing_;
    // Carries the current run's writes to the table (the ranking list's or a category's);
    // closed when the run ends for good.
    std::optional<UiMailbox> rankingMailbox_;
    // Its destructor stops and joins the thread, before the table (a child object) goes.
    ControlledWorker ranking_;
    // The same for the search.
    std::optional<UiMailbox> sourceMailbox_;
    ControlledWorker sourceSearch_;
    // While StartSearch waits for the built-in sites' rows.
    QEventLoop* searchWait_ = nullptr;
};

}  // namespace vazoz
