#include "gui/sources/sources_window.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelection>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "catalogue/built_in_sources.h"
#include "gui/sources/source_table_model.h"
#include "gui/sources/source_test_window.h"
#include "gui/sources/source_verify_window.h"
#include "gui/widgets/readable_selection.h"
#include "sites/rules/model/source_groups.h"
#include "sites/rules/store/source_input.h"
#include "sites/rules/store/source_usability.h"

namespace vazoz {
namespace {

// The last column (状态) takes what the others leave.
constexpr std::array<int, SourceTableModel::kColumns - 1> kColumnWidths = {170, 220, 90, 44, 150};

// A report longer than this shows its first lines, and the whole in the message's details.
constexpr int kShownReportLines = 30;

// The window opens at this size and may be made larger; its layout keeps every control whole
// at any size it allows, whatever frame the desktop draws around it.
constexpr QSize kStartSize{760, 424};
constexpr int kMargin = 5;
constexpr int kProblemsHeight = 60;
constexpr QSize kButtonSize{100, 30};
constexpr int kButtonSpacing = 26;

QPushButton* Button(const char* caption, const char* name, QWidget* window) {
    auto* button = new QPushButton(QString::fromUtf8(caption), window);
    button->setObjectName(QString::fromUtf8(name));
    button->setFixedSize(kButtonSize);
    button->setAutoDefault(false);
    return button;
}

QString Lines(const std::vector<std::string>& lines) {
    QStringList texts;
    for (const std::string& line : lines) {
        texts << QString::fromStdString(line);
    }
    return texts.join(u'\n');
}

// A message with the report's lines; a long report is cut in its text and whole in its details.
void ShowReport(QWidget* parent, QMessageBox::Icon icon, const std::vector<std::string>& lines) {
    QMessageBox box(icon, QStringLiteral("导入书源"), {}, QMessageBox::Ok, parent);
    if (static_cast<int>(lines.size()) <= kShownReportLines) {
        box.setText(Lines(lines));
    } else {
        const std::vector<std::string> first(lines.begin(), lines.begin() + kShownReportLines);
        box.setText(Lines(first) +
                    QStringLiteral("\n……（共 %1 行，见详细信息）").arg(lines.size()));
        box.setDetailedText(Lines(lines));
    }
    box.exec();
}

}  // namespace

SourcesWindow::SourcesWindow(std::filesystem::path folder, SiteSettings sites, QWidget* parent)
    : QDialog(parent),
      store_(std::move(folder)),
      sites_(std::move(sites)),
      model_(new SourceTableModel(this)),
      table_(new QTableView(this)),
      problems_(new QPlainTextEdit(this)),
      importButton_(Button("导入", "按钮1", this)),
      importMenu_(new QMenu(importButton_)),
      enableButton_(Button("启用", "按钮2", this)),
      disableButton_(Button("停用", "按钮3", this)),
      testButton_(Button("测试", "按钮4", this)),
      removeButton_(Button("删除", "按钮5", this)),
      verifyButton_(Button("校验", "按钮6", this)),
      removeBrokenButton_(Button("删除失效", "按钮7", this)),
      mailbox_(this) {
    setWindowTitle(QStringLiteral("书源"));
    table_->setObjectName(QStringLiteral("高级表格1"));
    problems_->setObjectName(QStringLiteral("编辑框1"));
    problems_->setFixedHeight(kProblemsHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kMargin);
    layout->addWidget(table_, 1);
    layout->addWidget(problems_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonSpacing);
    for (QPushButton* button : {importButton_, enableButton_, disableButton_, testButton_,
                                removeButton_, verifyButton_, removeBrokenButton_}) {
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    resize(kStartSize);

    table_->setModel(model_);
    for (int column = 0; column < static_cast<int>(kColumnWidths.size()); ++column) {
        table_->setColumnWidth(column, kColumnWidths[static_cast<std::size_t>(column)]);
    }
    table_->verticalHeader()->hide();
    // Every row is one line of one height: the view needs to measure nothing per row.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(24);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setWordWrap(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A selected row's address, thin ASCII text, stays readable on the selection.
    MakeSelectionReadable(*table_);
    problems_->setReadOnly(true);
    problems_->hide();

    importMenu_->addAction(QStringLiteral("从文件导入…"), this, &SourcesWindow::ImportFiles);
    importMenu_->addAction(QStringLiteral("从网址导入…"), this, &SourcesWindow::ImportAddress);
    importButton_->setMenu(importMenu_);
    testButton_->setToolTip(
        QStringLiteral("用一个关键字试选中的一个书源：搜索、详情、目录和第一章"));
    const QString builtInTip = QStringLiteral("内置书源不能停用或删除");
    disableButton_->setToolTip(builtInTip);
    removeButton_->setToolTip(builtInTip);

    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SourcesWindow::EnableButtons);
    connect(enableButton_, &QPushButton::clicked, this, &SourcesWindow::EnableSelected);
    connect(disableButton_, &QPushButton::clicked, this, &SourcesWindow::DisableSelected);
    connect(testButton_, &QPushButton::clicked, this, &SourcesWindow::TestSelected);
    connect(removeButton_, &QPushButton::clicked, this, &SourcesWindow::RemoveSelected);
    connect(verifyButton_, &QPushButton::clicked, this, &SourcesWindow::VerifySelected);
    connect(removeBrokenButton_, &QPushButton::clicked, this, &SourcesWindow::RemoveBroken);
    verifyButton_->setToolTip(
        QStringLiteral("校验选中的书源（未选时校验每个启用的书源）：搜索、详情、目录和第一章"));
    // A click on a header orders the rule sources by that column; the table starts in the
    // folder's order.
    table_->horizontalHeader()->setSectionsClickable(true);
    table_->horizontalHeader()->setSortIndicatorShown(false);
    connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        QHeaderView* header = table_->horizontalHeader();
        const bool again =
            header->isSortIndicatorShown() && header->sortIndicatorSection() == column;
        const Qt::SortOrder order = again && header->sortIndicatorOrder() == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, order);
        model_->sort(column, order);
    });

    Reload();
}

SourcesWindow::~SourcesWindow() {
    mailbox_.Close();
    importer_.request_stop();
}

void SourcesWindow::done(int result) {
    mailbox_.Close();
    importer_.request_stop();
    QDialog::done(result);
}

void SourcesWindow::Reload(const std::vector<std::string>& selectUrls) {
    const std::vector<std::string> unreadable = store_.Load();
    const std::vector<BuiltInSource> builtIns = BuiltInSources(sites_);
    model_->Show(builtIns, store_);
    problems_->setPlainText(Lines(unreadable));
    problems_->setVisible(!unreadable.empty());

    const std::set<QString> wanted = [&selectUrls] {
        std::set<QString> urls;
        for (const std::string& url : selectUrls) {
            urls.insert(QString::fromStdString(url));
        }
        return urls;
    }();
    QItemSelection selection;
    for (int row = 0; !wanted.empty() && row < model_->rowCount(); ++row) {
        const SourceTableRow& shown = model_->Row(row);
        if (!shown.builtIn && wanted.contains(shown.url)) {
            selection.select(model_->index(row, 0),
                             model_->index(row, SourceTableModel::kColumns - 1));
        }
    }
    table_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    EnableButtons();
}

std::vector<std::string> SourcesWindow::SelectedUrls() const {
    std::vector<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
        if (index.row() < model_->rowCount() && !model_->Row(index.row()).builtIn) {
            rows.push_back(index.row());
        }
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> urls;
    for (int row : rows) {
        urls.push_back(model_->Row(row).sourceUrl);
    }
    return urls;
}

void SourcesWindow::EnableButtons() {
    const std::size_t picked = importing_ ? 0 : SelectedUrls().size();
    for (QPushButton* button : {enableButton_, disableButton_, removeButton_}) {
        button->setEnabled(picked > 0);
    }
    // A built-in site has no rules to try.
    testButton_->setEnabled(picked == 1);
    importButton_->setEnabled(!importing_);
    verifyButton_->setEnabled(!importing_);
    removeBrokenButton_->setEnabled(!importing_);
}

void SourcesWindow::EnableSelected() {
    ApplyToSelected(rules::SourceChange::kEnable);
}

void SourcesWindow::DisableSelected() {
    ApplyToSelected(rules::SourceChange::kDisable);
}

void SourcesWindow::TestSelected() {
    const std::vector<std::string> urls = SelectedUrls();
    if (urls.size() != 1 || importing_) {
        return;
    }
    const rules::RuleSource* source = store_.Find(urls.front());
    if (source == nullptr) {
        return;
    }
    const QString word = AskWord(QStringLiteral("测试书源"), testWord_);
    if (word.isEmpty()) {
        return;
    }
    testWord_ = word;
    // The test window keeps a copy of the source for its worker thread.
    SourceTestWindow window(*source, testWord_.toStdString(), this);
    window.exec();
}

void SourcesWindow::RemoveSelected() {
    const std::vector<std::string> urls = SelectedUrls();
    if (urls.empty() || importing_) {
        return;
    }
    const QString question =
        urls.size() == 1
            ? QStringLiteral("确定删除书源“%1”吗？它的文件会从书源文件夹中删去。")
                  .arg(QString::fromStdString(store_.Find(urls.front())->name))
            : QStringLiteral("确定删除选中的 %1 个书源吗？它们的文件会从书源文件夹中删去。")
                  .arg(urls.size());
    if (QMessageBox::question(this, QStringLiteral("删除书源"), question) != QMessageBox::Yes) {
        return;
    }
    ApplyToSelected(rules::SourceChange::kRemove);
}

QString SourcesWindow::AskWord(const QString& title, const QString& defaultWord) {
    QInputDialog dialog(this);
    dialog.setWindowTitle(title);
    dialog.setLabelText(QStringLiteral("用来搜索的关键字："));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(defaultWord);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.textValue();
}

void SourcesWindow::VerifySelected() {
    if (importing_) {
        return;
    }
    std::vector<rules::RuleSource> sources;
    const std::vector<std::string> urls = SelectedUrls();
    for (const rules::RuleSource* source : store_.Sources()) {
        const bool chosen = urls.empty()
                                ? source->enabled
                                : std::find(urls.begin(), urls.end(), source->url) != urls.end();
        const rules::Usability usability = rules::CheckSource(*source);
        // A source that cannot run here is not asked: its 状态 already says why.
        if (chosen && usability.Usable()) {
            sources.push_back(rules::RunnableSource(*source, usability));
        }
    }
    if (sources.empty()) {
        QMessageBox::information(this, QStringLiteral("校验书源"),
                                 QStringLiteral("没有可以校验的书源"));
        return;
    }
    const QString word = AskWord(QStringLiteral("校验书源"), verifyWord_);
    if (word.isEmpty()) {
        return;
    }
    verifyWord_ = word;
    {
        SourceVerifyWindow window(store_.folder(), std::move(sources), word.toStdString(), this);
        window.exec();
    }
    Reload(urls);
}

void SourcesWindow::RemoveBroken() {
    if (importing_) {
        return;
    }
    std::vector<std::string> broken;
    for (const rules::RuleSource* source : store_.Sources()) {
        if (rules::InGroup(source->group, rules::kBrokenGroup)) {
            broken.push_back(source->url);
        }
    }
    if (broken.empty()) {
        QMessageBox::information(this, QStringLiteral("删除失效书源"),
                                 QStringLiteral("没有失效的书源"));
        return;
    }
    const QString question =
        QStringLiteral("确定删除分组“失效”中的 %1 个书源吗？它们的文件会从书源文件夹中删去。")
            .arg(broken.size());
    if (QMessageBox::question(this, QStringLiteral("删除失效书源"), question) != QMessageBox::Yes) {
        return;
    }
    ApplyTo(broken, rules::SourceChange::kRemove);
}

void SourcesWindow::ApplyToSelected(rules::SourceChange change) {
    ApplyTo(SelectedUrls(), change);
}

void SourcesWindow::ApplyTo(const std::vector<std::string>& urls, rules::SourceChange change) {
    if (urls.empty() || importing_) {
        return;
    }
    std::vector<std::string> faults;
    for (const std::string& url : urls) {
        const Expected<void, rules::StoreFault> done = rules::ChangeSource(store_, change, url);
        if (!done) {
            faults.push_back(rules::StoreFaultText(done.error(), url));
        }
    }
    Reload(change == rules::SourceChange::kRemove ? std::vector<std::string>{} : urls);
    if (!faults.empty()) {
        QMessageBox::warning(this, QStringLiteral("书源"), Lines(faults));
    }
}

void SourcesWindow::ImportFiles() {
    QFileDialog dialog(this, QStringLiteral("导入书源"));
    // Qt's own dialog, the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(
        {QStringLiteral("书源文件 (*.json *.txt)"), QStringLiteral("所有文件 (*)")});
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    std::vector<std::string> files;
    for (const QString& file : dialog.selectedFiles()) {
        files.push_back(QFile::encodeName(file).toStdString());
    }
    StartImport(std::move(files));
}

void SourcesWindow::ImportAddress() {
    QInputDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("导入书源"));
    dialog.setLabelText(QStringLiteral("书源网址（http 或 https）："));
    dialog.setInputMode(QInputDialog::TextInput);
    // Room for a long address; the height is the dialog's own, which its layout sets once the
    // dialog is shown with the desktop's fonts.
    dialog.setMinimumWidth(420);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const QString address = dialog.textValue().trimmed();
    if (address.isEmpty()) {
        return;
    }
    if (!rules::IsAddressArgument(address.toStdString())) {
        QMessageBox::warning(this, QStringLiteral("导入书源"),
                             QStringLiteral("不是网址：%1").arg(address));
        return;
    }
    StartImport({address.toStdString()});
}

void SourcesWindow::StartImport(std::vector<std::string> inputs) {
    if (inputs.empty() || importing_ || !mailbox_.IsOpen()) {
        return;
    }
    importing_ = true;
    EnableButtons();
    // The worker's store is its own (one store a thread); this window writes nothing meanwhile.
    importer_ = std::jthread([this, folder = store_.folder(), inputs = std::move(inputs),
                              mailbox = mailbox_](StopToken stop) {
        rules::ReadInputs read = rules::ReadImportInputs(inputs, stop);
        rules::ImportRun run;
        if (!read.stopped && read.faults.empty()) {
            rules::SourceStore store(folder);
            store.Load();
            run = rules::ImportDocuments(store, std::move(read.inputs), stop);
        }
        read.inputs.clear();
        mailbox.Post(
            [this, read = std::move(read), run = std::move(run)] { ShowImport(read, run); });
    });
}

void SourcesWindow::ShowImport(const rules::ReadInputs& read, const rules::ImportRun& run) {
    importing_ = false;
    Reload();
    if (!read.faults.empty()) {
        // Nothing was imported: an input that cannot be read refuses the import as a whole.
        ShowReport(this, QMessageBox::Warning, read.faults);
    } else {
        std::vector<std::string> lines;
        for (const rules::ImportLine& line : run.lines) {
            lines.push_back(line.text);
        }
        if (lines.empty()) {
            lines.emplace_back("没有导入任何书源");
        }
        ShowReport(this, run.imported > 0 ? QMessageBox::Information : QMessageBox::Warning, lines);
    }
    emit importFinished();
}

}  // namespace vazoz
