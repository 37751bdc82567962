#include "gui/main/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <span>
#include <utility>

#include "base/table_snapshot.h"
#include "catalogue/ranking_list.h"
#include "catalogue/result_rows.h"
#include "catalogue/search.h"
#include "catalogue/search_word.h"
#include "catalogue/source_explore.h"
#include "gui/catalogue/details_window.h"
#include "gui/jobs/progress_window.h"
#include "gui/main/about_window.h"
#include "gui/main/explore_chooser.h"
#include "gui/main/update_window.h"
#include "gui/settings/settings_window.h"
#include "gui/shelf/bookshelf_window.h"
#include "gui/sources/sources_window.h"
#include "gui/widgets/column_set_up.h"
#include "gui/widgets/outer_geometry.h"
#include "gui/widgets/placed_widget.h"
#include "gui/widgets/qt_result_table.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/queued_table_writer.h"
#include "gui/widgets/result_grid_view.h"
#include "jobs/download_job.h"
#include "settings/create_directories.h"
#include "settings/paths.h"
#include "settings/site_settings.h"
#include "settings/source_search_settings.h"
#include "settings/version.h"
#include "shelf/bookshelf.h"
#include "sites/rules/run/rule_sources_in_use.h"
#include "sites/rules/store/source_store.h"
#include "sites/rules/store/source_usability.h"

namespace vazoz {
namespace {

constexpr int kClockPeriodMs = 100;
constexpr int kPauseBeforeSearchMs = 100;
// 标签1 has room for this many lines; the rest of a long list is in its tooltip.
constexpr qsizetype kShownMessageLines = 3;

// The grid and 标签1 where the first form puts them: the label lies over the grid's area and
// is shown while the grid is hidden.
constexpr QRect kGridPlace{0, 40, 640, 345};
constexpr QRect kMessagePlace{0, 112, 640, 56};
// While rows are shown, a message goes under them and the grid gives up the room for it, so
// that it covers no row.
constexpr QRect kMessageUnderRows{0, 385 - 56, 640, 56};
constexpr QRect kGridAboveMessage{0, 40, 640, 345 - 56 - 2};
// The lines of a list of failures start where the label's text starts.
constexpr int kMessageIndent = 6;

constexpr std::array<ColumnSetUp, 4> kGridColumns{{
    {70, "索引"},
    {180, "小说名称"},
    {200, "作者"},
    {170, "最新章节"},
}};

// The caption of 标签1 after a search that found nothing; also the one it starts with.
QString NotFoundMessage() {
    return QStringLiteral("未找到此小说");
}

// What 标签1 says of the pages that did not arrive: one line each.
QStringList NetworkErrorLines(std::span<const SiteFailure> failures) {
    QStringList lines;
    for (const SiteFailure& failure : failures) {
        lines << ToQString(SiteFailureMessage(failure));
    }
    return lines;
}

QString NetworkErrorMessage(std::span<const SiteFailure> failures) {
    return NetworkErrorLines(failures).join(u'\n');
}

// What 标签1 shows of a list of failures: the first lines, each cut to the label's width (a
// source's reason holds the address it fetched), and how many more there are.
QString ShownLines(const QStringList& lines, const QLabel& label) {
    const qsizetype shown =
        lines.size() <= kShownMessageLines ? lines.size() : kShownMessageLines - 1;
    QStringList texts;
    for (qsizetype i = 0; i < shown; ++i) {
        texts << label.fontMetrics().elidedText(lines[i], Qt::ElideRight,
                                                label.width() - 2 * kMessageIndent);
    }
    if (shown < lines.size()) {
        texts << QStringLiteral("……另有 %1 条").arg(lines.size() - shown);
    }
    return texts.join(u'\n');
}

// Whether the folder holds anything a source could be read from. Reading the sources, a
// thousand files maybe, is left to the search's worker; a folder that holds nothing lets the
// search end on the UI thread at once, as a search of the two sites alone always has.
bool MayHoldSources(const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::directory_iterator entries(folder, error);
    return !error && entries != std::filesystem::directory_iterator();
}

// Lets window events run for `ms` milliseconds.
void ProcessEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// What downloads and updates read, as the settings file stands now.
DownloadEnvironment JobEnvironment() {
    DownloadEnvironment environment;
    environment.sites = LoadSiteSettings();
    environment.settingsFile = SettingsFile();
    return environment;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent),
      searchBox_(Placed(new QLineEdit(this), "编辑框1", {106, 4, 352, 28})),
      searchButton_(Placed(new QPushButton(this), "按钮1", {458, 3, 56, 30})),
      rankingButton_(Placed(new QPushButton(this), "按钮2", {513, 3, 56, 30})),
      exploreButton_(Placed(new QPushButton(this), "按钮3", {569, 3, 56, 30})),
      grid_(Placed(new ResultGridView(this), "高级表格1", kGridPlace)),
      searchMessageLabel_(Placed(new QLabel(this), "标签1", kMessagePlace)),
      clock_(new QTimer(this)),
      menu_(new QMenu(QStringLiteral("菜单"), this)),
      table_(new QtResultTable(grid_, this)) {
    setWindowTitle(
        QStringLiteral("青禾vazoz") +
        QString::fromUtf8(kProgramVersion.data(), static_cast<qsizetype>(kProgramVersion.size())));
    move(kPlace);
    KeepOuterSize(*this, kOuterSize);

    searchButton_->setText(QStringLiteral("搜索"));
    SetRankingState(RankingState::kNoRun);
    SetExploreState(RankingState::kNoRun);
    grid_->hide();
    searchMessageLabel_->setText(NotFoundMessage());
    searchMessageLabel_->setAlignment(Qt::AlignCenter);
    searchMessageLabel_->setAutoFillBackground(true);
    searchMessageLabel_->hide();
    clock_->setObjectName(QStringLiteral("时钟1"));

    menu_->setObjectName(QStringLiteral("菜单"));
    detailsEntry_ = menu_->addAction(QStringLiteral("简介"), this, &MainWindow::ShowDetails);
    downloadEntry_ = menu_->addAction(QStringLiteral("下载"), this, &MainWindow::StartDownload);
    menu_->addAction(QStringLiteral("书架"), this, &MainWindow::ShowShelf);
    menu_->addAction(QStringLiteral("书源"), this, &MainWindow::ShowSources);
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("设置"), this, &MainWindow::ShowSettings);
    menu_->addAction(QStringLiteral("关于"), this, &MainWindow::ShowAbout);

    connect(searchButton_, &QPushButton::clicked, this, &MainWindow::StartSearch);
    connect(searchBox_, &QLineEdit::returnPressed, this, &MainWindow::StartSearch);
    connect(rankingButton_, &QPushButton::clicked, this, &MainWindow::PressRankingButton);
    connect(exploreButton_, &QPushButton::clicked, this, &MainWindow::PressExploreButton);
    connect(grid_, &ResultGridView::rightButtonPressed, this, &MainWindow::OpenMenuOverGrid);
    connect(grid_, &ResultGridView::leftButtonReleased, this, &MainWindow::TakeSelection);
    connect(grid_, &ResultGridView::rowSelectedByRightButton, this, &MainWindow::TakeSelection);
    connect(clock_, &QTimer::timeout, this, &MainWindow::FirstTick);
    searchBox_->installEventFilter(this);
    // Whoever shows or hides the grid or the label, the label is placed where it covers no row.
    grid_->installEventFilter(this);
    searchMessageLabel_->installEventFilter(this);
}

MainWindow::~MainWindow() {
    AbandonSourceSearch();
}

ResultTable& MainWindow::Table() {
    return *table_;
}

void MainWindow::StartUp() {
    clock_->start(kClockPeriodMs);
    SetUpGrid();
    Text workFolder = WorkFolder();
    CreateDirectories(workFolder);
    Text cacheFolder = CacheFolder();
    CreateDirectories(cacheFolder);
}

void MainWindow::SetUpGrid() {
    for (int column = 0; column < static_cast<int>(kGridColumns.size()); ++column) {
        table_->SetColumnWidth(column, kGridColumns[column].width);
    }
    for (int column = 0; column < static_cast<int>(kGridColumns.size()); ++column) {
        table_->SetCellText(0, column, Gbk(kGridColumns[column].header));
    }
}

void MainWindow::StartSearch() {
    if (askingSources_) {
        StopSourceSearch();
        return;
    }
    if (searching_) {
        return;
    }
    const Text word = FromQString(searchBox_->text());
    if (word.empty()) {
        return;
    }
    searching_ = true;
    table_->SetGridVisible(false);
    StopRankingForGood();
    table_->Clear();
    SetRankingState(RankingState::kNoRun);
    SetExploreState(RankingState::kNoRun);
    searchBox_->setEnabled(false);
    searchMessageLabel_->hide();
    ProcessEventsFor(kPauseBeforeSearchMs);
    // A refused word asks no source at all and leaves the table cleared and hidden.
    if (!SearchWordFits(word)) {
        ShowSearchMessage(ToQString(SearchWordTooLongMessage()));
        searchBox_->setEnabled(true);
        searching_ = false;
        return;
    }
    searchFailures_.clear();
    foundAny_ = false;
    StartSourceSearch(word);
    // The built-in sites' rows are shown before the search goes on (or ends) on its own.
    QEventLoop leadingRows;
    searchWait_ = &leadingRows;
    leadingRows.exec();
    searchWait_ = nullptr;
    if (!searching_ || closing_.stop_requested()) {
        return;
    }
    askingSources_ = true;
    searchButton_->setText(QStringLiteral("停止"));
    // A page that did not arrive is named at once; whether anything was found is known when
    // the sources have answered.
    if (!searchFailures_.empty()) {
        ShowFailures();
    }
}

void MainWindow::StartSourceSearch(Text word) {
    const SiteSettings sites = LoadSiteSettings();
    const int inFlight = LoadSourceSearchSettings().inFlight;
    sourceMailbox_.emplace(this);
    sourceSearch_.Start([this, mailbox = *sourceMailbox_, folder = rules::SourceFolder(),
                         word = std::move(word), sites, inFlight](RunControl& control) {
        // A store of the worker's own: one store belongs to one thread. Files it cannot read
        // are the sources' window's to show. The rows found are downloaded from the sources
        // as they are now.
        rules::SourceStore store(folder);
        if (MayHoldSources(folder)) {
            store.Load();
        }
        rules::UseRuleSources(store);
        const SearchScope scope = EverySource(SourcesInUse());
        WindowSearchSink sink(*this, mailbox, scope.sources.size() > scope.inOrder);
        SearchSources(scope, word, sites, sink, inFlight, control.Token());
        mailbox.Post([this] { EndSourceSearch(false); });
    });
}

void MainWindow::WindowSearchSink::Rows(std::size_t, std::span<const ResultRow> rows) {
    mailbox_.Post([&window = window_, rows = std::vector(rows.begin(), rows.end())] {
        window.AddSourceRows(rows);
    });
}

void MainWindow::WindowSearchSink::LeadingTold() {
    // With no other source the search's end comes next and ends the wait itself.
    if (othersAsked_) {
        mailbox_.Post([&window = window_] {
            if (window.searchWait_ != nullptr) {
                window.searchWait_->quit();
            }
        });
    }
}

void MainWindow::WindowSearchSink::Failed(const SearchFailure& failure) {
    // Told when the search ends, so that 标签1 does not cover rows still arriving.
    mailbox_.Post([&window = window_, line = QString::fromStdString(SearchFailureMessage(
                                          failure))] { window.searchFailures_ << line; });
}

void MainWindow::AddSourceRows(const std::vector<ResultRow>& rows) {
    foundAny_ = true;
    table_->SetGridVisible(true);
    for (const ResultRow& row : rows) {
        AppendResultRow(*table_, row);
    }
}

void MainWindow::StopSourceSearch() {
    AbandonSourceSearch();
    EndSourceSearch(true);
}

void MainWindow::AbandonSourceSearch() {
    // The worker is not waited for: its transfers end at once, and it is joined when the next
    // search starts or the window goes.
    sourceSearch_.Stop();
    if (sourceMailbox_) {
        sourceMailbox_->Close();
    }
    if (searchWait_ != nullptr) {
        searchWait_->quit();
    }
}

void MainWindow::EndSourceSearch(bool stopped) {
    sourceMailbox_->Close();
    if (searchWait_ != nullptr) {
        searchWait_->quit();
    }
    askingSources_ = false;
    searchButton_->setText(QStringLiteral("搜索"));
    if (!searchFailures_.empty()) {
        ShowFailures();
    } else if (!foundAny_) {
        ShowSearchMessage(stopped ? QStringLiteral("搜索已停止") : NotFoundMessage());
    }
    searchBox_->setEnabled(true);
    searching_ = false;
}

void MainWindow::ShowFailures() {
    ShowSearchMessage(ShownLines(searchFailures_, *searchMessageLabel_), MessageKind::kFailures);
    searchMessageLabel_->setToolTip(searchFailures_.join(u'\n'));
}

void MainWindow::ShowSearchMessage(const QString& message, MessageKind kind) {
    // The lines of a list of failures start alike; a single message stands in the middle.
    const bool failures = kind == MessageKind::kFailures;
    searchMessageLabel_->setAlignment(failures ? Qt::AlignLeft | Qt::AlignVCenter
                                               : Qt::AlignCenter);
    searchMessageLabel_->setIndent(failures ? kMessageIndent : -1);
    searchMessageLabel_->setText(message);
    searchMessageLabel_->setToolTip({});
    searchMessageLabel_->show();
}

void MainWindow::PlaceSearchMessage() {
    const bool underRows = !grid_->isHidden() && !searchMessageLabel_->isHidden();
    grid_->setGeometry(underRows ? kGridAboveMessage : kGridPlace);
    searchMessageLabel_->setGeometry(underRows ? kMessageUnderRows : kMessagePlace);
}

void MainWindow::PressRankingButton() {
    if (searching_) {
        return;
    }
    searchMessageLabel_->hide();
    switch (rankingState_) {
        case RankingState::kPaused:
            ranking_.Resume();
            SetRankingState(RankingState::kRunning);
            break;
        case RankingState::kNoRun:
            StartRankingRun();
            SetRankingState(RankingState::kRunning);
            break;
        case RankingState::kRunning:
            ranking_.Pause();
            SetRankingState(RankingState::kPaused);
            break;
    }
}

QString MainWindow::RankingCaption(RankingState state) {
    switch (state) {
        case RankingState::kNoRun:
            return QStringLiteral("获取小说");
        case RankingState::kRunning:
            return QStringLiteral("停止获取");
        case RankingState::kPaused:
            return QStringLiteral("开始获取");
    }
    return {};
}

void MainWindow::SetRankingState(RankingState state) {
    rankingState_ = state;
    rankingButton_->setText(RankingCaption(state));
}

void MainWindow::StartRankingRun() {
    StopRankingForGood();
    SetExploreState(RankingState::kNoRun);
    table_->Clear();
    rankingMailbox_.emplace(table_);
    auto writer = std::make_shared<QueuedTableWriter>(*table_, *rankingMailbox_);
    ranking_.Start([this, writer, mailbox = *rankingMailbox_,
                    sites = LoadSiteSettings()](RunControl& control) {
        // One batch per row: the window never shows a row half written.
        const std::optional<SiteFailure> failure =
            FetchRankingList(*writer, control, sites, 0, [&writer](int) { writer->Flush(); });
        writer->Flush();
        if (failure) {
            mailbox.Post([this, failure = *failure] { EndRankingRun(failure); });
        }
    });
}

void MainWindow::EndRankingRun(const SiteFailure& failure) {
    // The rows before the page that failed stay; the next press starts the run again.
    ShowSearchMessage(NetworkErrorMessage(std::span(&failure, 1)), MessageKind::kFailures);
    SetRankingState(RankingState::kNoRun);
}

void MainWindow::StopRankingForGood() {
    ranking_.Stop();
    if (rankingMailbox_) {
        rankingMailbox_->Close();
    }
}

void MainWindow::PauseRanking() {
    if (rankingState_ == RankingState::kRunning) {
        ranking_.Pause();
        SetRankingState(RankingState::kPaused);
    }
    if (exploreState_ == RankingState::kRunning) {
        ranking_.Pause();
        SetExploreState(RankingState::kPaused);
    }
}

void MainWindow::PressExploreButton() {
    if (searching_) {
        return;
    }
    searchMessageLabel_->hide();
    switch (exploreState_) {
        case RankingState::kPaused:
            ranking_.Resume();
            SetExploreState(RankingState::kRunning);
            return;
        case RankingState::kRunning:
            ranking_.Pause();
            SetExploreState(RankingState::kPaused);
            return;
        case RankingState::kNoRun:
            break;
    }
    rules::SourceStore store(rules::SourceFolder());
    store.Load();
    std::vector<ExplorableSource> explorable;
    for (const rules::RuleSource* source : store.Sources()) {
        std::vector<rules::ExploreEntry> entries = SourceCategories(*source);
        const bool anyCategory =
            std::any_of(entries.begin(), entries.end(),
                        [](const rules::ExploreEntry& entry) { return !entry.IsHeading(); });
        if (source->enabled && anyCategory && rules::CheckSource(*source).Usable()) {
            explorable.push_back({source->name, source->url, std::move(entries)});
        }
    }
    if (explorable.empty()) {
        ShowSearchMessage(QStringLiteral("没有可以发现的书源"));
        return;
    }
    ExploreChooser chooser(explorable, this);
    if (chooser.exec() != QDialog::Accepted) {
        return;
    }
    const std::optional<ExploreChoice> choice = chooser.Choice();
    const rules::RuleSource* source = choice ? store.Find(explorable[choice->source].url) : nullptr;
    if (source != nullptr) {
        StartExploreRun(*source, choice->category);
    }
}

QString MainWindow::ExploreCaption(RankingState state) {
    switch (state) {
        case RankingState::kNoRun:
            return QStringLiteral("发现");
        case RankingState::kRunning:
            return QStringLiteral("停止发现");
        case RankingState::kPaused:
            return QStringLiteral("继续发现");
    }
    return {};
}

void MainWindow::SetExploreState(RankingState state) {
    exploreState_ = state;
    exploreButton_->setText(ExploreCaption(state));
}

void MainWindow::StartExploreRun(const rules::RuleSource& source,
                                 const rules::ExploreEntry& category) {
    StopRankingForGood();
    SetRankingState(RankingState::kNoRun);
    table_->Clear();
    table_->SetGridVisible(true);
    SetExploreState(RankingState::kRunning);
    rankingMailbox_.emplace(table_);
    auto writer = std::make_shared<QueuedTableWriter>(*table_, *rankingMailbox_);
    ranking_.Start([this, writer, mailbox = *rankingMailbox_, source, category,
                    folder = rules::SourceFolder(),
                    timeout = LoadSourceSearchSettings().timeout](RunControl& control) {
        // The rows are downloaded from the sources as they are now; a store of the worker's own,
        // as one store belongs to one thread.
        rules::SourceStore store(folder);
        store.Load();
        rules::UseRuleSources(store);
        const std::optional<std::string> failure = ExploreIntoTable(
            *writer, control, source, category, timeout, [&writer](int) { writer->Flush(); });
        writer->Flush();
        if (!control.Stopped()) {
            mailbox.Post([this, failure] { EndExploreRun(failure); });
        }
    });
}

void MainWindow::EndExploreRun(const std::optional<std::string>& failure) {
    // The rows before a page that failed stay; the next press chooses again.
    if (failure) {
        ShowSearchMessage(QString::fromStdString(*failure), MessageKind::kFailures);
    }
    SetExploreState(RankingState::kNoRun);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    const QWidget* under = childAt(event->position().toPoint());
    if (event->button() == Qt::RightButton && (under == nullptr || under == searchMessageLabel_)) {
        OpenMenu(event->globalPosition().toPoint(), false, false);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void MainWindow::OpenMenuOverGrid(QPoint globalPosition) {
    // The live selection decides whether there is a row at all; the snapshot of the last
    // left-button release decides whether it was a single row.
    const bool anyRow = table_->FirstSelectedRow() != -1;
    OpenMenu(globalPosition, anyRow && selection_.firstRow == selection_.lastRow, anyRow);
}

void MainWindow::OpenMenu(QPoint globalPosition, bool detailsEnabled, bool downloadEnabled) {
    if (searching_) {
        return;
    }
    detailsEntry_->setEnabled(detailsEnabled);
    downloadEntry_->setEnabled(downloadEnabled);
    menu_->popup(globalPosition);
}

void MainWindow::TakeSelection() {
    selection_.lastRow = table_->LastSelectedRow();
    selection_.firstRow = table_->FirstSelectedRow();
}

void MainWindow::ShowDetails() {
    DetailsWindow window(ReadRow(*table_, selection_.firstRow), this, closing_.get_token());
    window.exec();
}

void MainWindow::StartDownload() {
    PauseRanking();
    // The job reads a copy: a row the paused run had in hand may still reach the grid.
    ProgressWindow window(DownloadProgressJob(SnapshotOf(*table_), selection_, JobEnvironment()),
                          this);
    window.exec();
}

void MainWindow::ShowShelf() {
    BookshelfWindow window(DefaultShelfFile(), JobEnvironment(), this);
    window.exec();
}

void MainWindow::ShowSources() {
    SourcesWindow window(rules::SourceFolder(), LoadSiteSettings(), this);
    window.exec();
    rules::UseStoredRuleSources();  // what the person imported, switched or removed
}

void MainWindow::ShowSettings() {
    SettingsWindow window(SettingsFile(), this);
    window.exec();
}

void MainWindow::ShowAbout() {
    AboutWindow window(LoadSiteSettings().contact, this);
    window.exec();
}

void MainWindow::FirstTick() {
    CheckForUpdate(clock_, this, LoadSiteSettings());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The program ends with its main window: abandon every transfer now, so that neither the
    // ranking thread nor a search keeps the exit waiting on a slow server.
    closing_.request_stop();
    StopRankingForGood();
    AbandonSourceSearch();
    QWidget::closeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == grid_ || watched == searchMessageLabel_) &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        PlaceSearchMessage();
    }
    if (watched == searchBox_ && event->type() == QEvent::KeyRelease &&
        searchBox_->text().isEmpty()) {
        searchMessageLabel_->hide();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vazoz
