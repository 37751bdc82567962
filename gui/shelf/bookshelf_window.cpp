#include "gui/shelf/bookshelf_window.h"

#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <algorithm>
#include <array>
#include <numeric>
#include <system_error>
#include <utility>

#include "gui/jobs/progress_window.h"
#include "gui/widgets/column_set_up.h"
#include "gui/widgets/outer_geometry.h"
#include "gui/widgets/placed_widget.h"
#include "gui/widgets/qt_text.h"
#include "jobs/shelf_rows.h"

namespace vazoz {
namespace {

// The widths the columns open with; each is made wider where its texts need it (up to
// kWidestColumn), and the last takes what the others leave.
constexpr std::array<ColumnSetUp, 6> kColumns{{
    {140, "书名"},
    {56, "来源"},
    {70, "章节"},
    {50, "状态"},
    {138, "最近更新"},
    {170, "检查"},
}};
constexpr int kCheckColumn = 5;
// One long title does not push the other columns out of sight.
constexpr int kWidestColumn = 260;

int Opening(int column) {
    return kColumns[static_cast<std::size_t>(column)].width;
}

QString FileName(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

QPushButton* Button(const char* caption, const char* name, int x, QWidget* window) {
    auto* button =
        Placed(new QPushButton(QString::fromUtf8(caption), window), name, {x, 352, 100, 30});
    button->setAutoDefault(false);
    return button;
}

}  // namespace

BookshelfWindow::BookshelfWindow(std::filesystem::path shelfFile, DownloadEnvironment env,
                                 QWidget* parent)
    : QDialog(parent),
      shelfFile_(std::move(shelfFile)),
      env_(std::move(env)),
      table_(Placed(new QTableWidget(0, static_cast<int>(kColumns.size()), this), "高级表格1",
                    {5, 5, 630, 340})),
      problem_(Placed(new QLabel(this), "标签1", {5, 5, 630, 340})),
      checkButton_(Button("检查更新", "按钮1", 5, this)),
      updateButton_(Button("更新", "按钮2", 131, this)),
      updateAllButton_(Button("全部更新", "按钮3", 257, this)),
      openFolderButton_(Button("打开文件夹", "按钮4", 383, this)),
      removeButton_(Button("移出书架", "按钮5", 509, this)),
      mailbox_(this) {
    setWindowTitle(QStringLiteral("书架"));
    KeepOuterSize(*this, QSize(646, 416));

    QStringList headers;
    for (int column = 0; column < static_cast<int>(kColumns.size()); ++column) {
        headers << QString::fromUtf8(kColumns[static_cast<std::size_t>(column)].header);
        table_->setColumnWidth(column, kColumns[static_cast<std::size_t>(column)].width);
    }
    table_->setHorizontalHeaderLabels(headers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(kCheckColumn, QHeaderView::Stretch);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    problem_->setAlignment(Qt::AlignCenter);
    problem_->setWordWrap(true);
    problem_->hide();

    connect(table_, &QTableWidget::itemSelectionChanged, this, &BookshelfWindow::EnableButtons);
    connect(checkButton_, &QPushButton::clicked, this, &BookshelfWindow::StartCheck);
    connect(updateButton_, &QPushButton::clicked, this, &BookshelfWindow::UpdateSelected);
    connect(updateAllButton_, &QPushButton::clicked, this, &BookshelfWindow::UpdateAll);
    connect(openFolderButton_, &QPushButton::clicked, this, &BookshelfWindow::OpenFolder);
    connect(removeButton_, &QPushButton::clicked, this, &BookshelfWindow::RemoveSelected);

    Refresh();
}

BookshelfWindow::~BookshelfWindow() {
    // Nothing the checker posts from here on reaches the window; the stop ends its transfer
    // in flight, so the join of checker_ that follows is short.
    mailbox_.Close();
    checker_.Stop();
}

void BookshelfWindow::done(int result) {
    mailbox_.Close();
    checker_.Stop();
    QDialog::done(result);
}

void BookshelfWindow::Refresh() {
    // Like the shelf the downloads open, the file is created on first use, folder included.
    std::error_code ignored;
    std::filesystem::create_directories(shelfFile_.parent_path(), ignored);
    ShelfResult<Bookshelf> opening = Bookshelf::Open(shelfFile_);
    if (!opening) {
        ShowProblem(ShelfProblemText(shelfFile_, opening.error()));
        return;
    }
    ShelfResult<std::vector<ShelfEntry>> entries = opening->All();
    if (!entries) {
        ShowProblem(ShelfProblemText(shelfFile_, entries.error()));
        return;
    }
    entries_ = std::move(entries).value();
    ShowEntries();
}

void BookshelfWindow::ShowEntries() {
    table_->clearContents();
    table_->setRowCount(static_cast<int>(entries_.size()));
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        const ShelfRow row = ShelfRowOf(entries_[k]);
        const std::array<const Text*, 5> texts = {&row.title, &row.source, &row.chapters,
                                                  &row.state, &row.updated};
        for (std::size_t column = 0; column < texts.size(); ++column) {
            table_->setItem(static_cast<int>(k), static_cast<int>(column),
                            new QTableWidgetItem(ToQString(*texts[column])));
        }
        const auto check = checkTexts_.find(entries_[k].id);
        const QString checkText = check != checkTexts_.end() ? ToQString(check->second) : QString();
        auto* checkItem = new QTableWidgetItem(checkText);
        checkItem->setToolTip(checkText);
        table_->setItem(static_cast<int>(k), kCheckColumn, checkItem);
    }
    FitColumns();
    problem_->hide();
    table_->show();
    EnableButtons();
}

void BookshelfWindow::FitColumns() {
    std::array<int, kCheckColumn> widths{};
    for (int column = 0; column < kCheckColumn; ++column) {
        table_->resizeColumnToContents(column);
        widths[static_cast<std::size_t>(column)] = std::clamp(
            table_->columnWidth(column), Opening(column), std::max(Opening(column), kWidestColumn));
    }
    // The check column keeps room for its header: the widest column gives up what it needs,
    // down to its opening width.
    const int room = table_->width() - 2 * table_->frameWidth() -
                     table_->horizontalHeader()->sectionSizeHint(kCheckColumn);
    int over = std::accumulate(widths.begin(), widths.end(), 0) - room;
    while (over > 0) {
        std::size_t widest = widths.size();
        int most = 0;
        for (std::size_t column = 0; column < widths.size(); ++column) {
            const int spare = widths[column] - Opening(static_cast<int>(column));
            if (spare > most) {
                widest = column;
                most = spare;
            }
        }
        if (widest == widths.size()) {
            break;
        }
        const int given = std::min(over, most);
        widths[widest] -= given;
        over -= given;
    }
    for (int column = 0; column < kCheckColumn; ++column) {
        table_->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
    }
}

void BookshelfWindow::EnableButtons() {
    const bool shelved = !entries_.empty();
    const bool picked = !SelectedEntries().empty();
    checkButton_->setEnabled(shelved && !checking_);
    updateAllButton_->setEnabled(shelved);
    for (QPushButton* button : {updateButton_, openFolderButton_, removeButton_}) {
        button->setEnabled(picked);
    }
}

void BookshelfWindow::ShowProblem(const Text& problem) {
    entries_.clear();
    table_->setRowCount(0);
    table_->hide();
    problem_->setText(ToQString(problem));
    problem_->show();
    EnableButtons();
}

std::vector<std::size_t> BookshelfWindow::SelectedEntries() const {
    std::vector<std::size_t> picked;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
        if (index.row() >= 0 && static_cast<std::size_t>(index.row()) < entries_.size()) {
            picked.push_back(static_cast<std::size_t>(index.row()));
        }
    }
    std::sort(picked.begin(), picked.end());
    return picked;
}

void BookshelfWindow::StartCheck() {
    if (entries_.empty() || !mailbox_.IsOpen() || checking_) {
        return;
    }
    std::vector<ShelfId> novels;
    for (const ShelfEntry& entry : entries_) {
        novels.push_back(entry.id);
    }
    checking_ = true;
    checkButton_->setEnabled(false);
    // The worker opens its own connection to the shelf: one connection per thread.
    checker_.Start([this, file = shelfFile_, novels = std::move(novels), env = env_,
                    mailbox = mailbox_](RunControl& control) {
        std::vector<UpdateCheck> checks = CheckForUpdates(file, novels, env, control.Token());
        mailbox.Post([this, checks = std::move(checks)] { ShowChecks(checks); });
    });
}

void BookshelfWindow::ShowChecks(const std::vector<UpdateCheck>& checks) {
    checking_ = false;
    ApplyChecks(entries_, checks);
    for (const UpdateCheck& check : checks) {
        checkTexts_[check.novel] = CheckText(check);
    }
    ShowEntries();
    emit checkFinished();
}

void BookshelfWindow::UpdateSelected() {
    std::vector<ShelfId> novels;
    for (std::size_t k : SelectedEntries()) {
        novels.push_back(entries_[k].id);
    }
    RunUpdate(std::move(novels));
}

void BookshelfWindow::UpdateAll() {
    std::vector<ShelfId> novels;
    for (const ShelfEntry& entry : entries_) {
        novels.push_back(entry.id);
    }
    RunUpdate(std::move(novels));
}

void BookshelfWindow::RunUpdate(std::vector<ShelfId> novels) {
    if (novels.empty()) {
        return;
    }
    ProgressWindow window(
        [file = shelfFile_, novels = std::move(novels), env = env_](
            DownloadSink& sink, StopToken stop) { UpdateJob(file, novels, sink, env, stop); },
        this);
    window.exec();
    // What the last check found is out of date once the novels have been updated.
    checkTexts_.clear();
    Refresh();
}

void BookshelfWindow::OpenFolder() {
    const std::vector<std::size_t> picked = SelectedEntries();
    if (picked.empty()) {
        return;
    }
    const QString folder = FileName(entries_[picked.front()].novel.file.parent_path());
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        QMessageBox::warning(this, QStringLiteral("打开文件夹"),
                             QStringLiteral("无法启动文件管理器。文件夹：%1").arg(folder));
    }
}

void BookshelfWindow::RemoveSelected() {
    const std::vector<std::size_t> picked = SelectedEntries();
    if (picked.empty()) {
        return;
    }
    const QString question =
        picked.size() == 1
            ? QStringLiteral("确定将《%1》移出书架吗？文件会保留。")
                  .arg(ToQString(entries_[picked.front()].novel.title))
            : QStringLiteral("确定将选中的 %1 部小说移出书架吗？文件会保留。").arg(picked.size());
    if (QMessageBox::question(this, QStringLiteral("移出书架"), question) != QMessageBox::Yes) {
        return;
    }
    ShelfResult<Bookshelf> opening = Bookshelf::Open(shelfFile_);
    std::optional<ShelfFault> fault;
    if (!opening) {
        fault = opening.error();
    } else {
        for (std::size_t k : picked) {
            // One that another process took off the shelf meanwhile is off it as asked.
            if (const ShelfResult<bool> removed = opening->Remove(entries_[k].id); !removed) {
                fault = removed.error();
                break;
            }
        }
    }
    if (fault) {
        QMessageBox::warning(this, QStringLiteral("移出书架"),
                             ToQString(ShelfProblemText(shelfFile_, *fault)));
    }
    Refresh();
}

}  // namespace vazoz
