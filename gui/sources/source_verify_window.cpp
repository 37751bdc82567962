/*
 * Checks a list of rule sources one by one on a worker thread, writes each outcome to the store
 * and shows it as a line of text. The constructor builds the widgets and starts the worker at
 * once; the worker touches no widget but posts AddLine for each source and End when it is through.
 * The widgets and the counters therefore belong to the UI thread. The button asks a running check
 * to stop and closes the window after it.
 */
#include "gui/sources/source_verify_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "catalogue/source_verify.h"
#include "settings/source_search_settings.h"
#include "sites/rules/model/source_text.h"
#include "sites/rules/store/source_store.h"

namespace vazoz {
namespace {

constexpr QSize kStartSize{640, 420};
constexpr int kMargin = 5;

}  // namespace

SourceVerifyWindow::SourceVerifyWindow(std::filesystem::path folder,
                                       std::vector<rules::RuleSource> sources, std::string word,
                                       QWidget* parent)
    : QDialog(parent),
      report_(new QPlainTextEdit(this)),
      progress_(new QProgressBar(this)),
      status_(new QLabel(this)),
      button_(new QPushButton(QStringLiteral("停止"), this)),
      total_(static_cast<int>(sources.size())),
      mailbox_(this) {
    setWindowTitle(QStringLiteral("校验书源"));
    report_->setObjectName(QStringLiteral("编辑框1"));
    progress_->setObjectName(QStringLiteral("进度条1"));
    status_->setObjectName(QStringLiteral("标签1"));
    button_->setObjectName(QStringLiteral("按钮1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kMargin);
    layout->addWidget(report_, 1);
    layout->addWidget(progress_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(button_);
    layout->addLayout(bottom);
    resize(kStartSize);
    report_->setReadOnly(true);
    report_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A range of 0 to 0 would make Qt show an endless busy bar, so an empty list still gets a
    // maximum of 1.
    progress_->setRange(0, std::max(total_, 1));
    // A new QProgressBar starts below its minimum; from 0, the value is exactly the number of
    // lines added.
    progress_->setValue(0);
    // Has to be set before word is moved into the worker below.
    status_->setText(
        QStringLiteral("正在校验 %1 个书源（%2）").arg(total_).arg(QString::fromStdString(word)));
    button_->setAutoDefault(false);
    connect(button_, &QPushButton::clicked, this, &SourceVerifyWindow::PressButton);

    const SourceSearchSettings settings = LoadSourceSearchSettings();
    // Started last, when every widget its posts refer to exists. The settings are read once here
    // and copied in, so a later change does not affect a running check.
    worker_ = std::jthread([this, folder = std::move(folder), sources = std::move(sources),
                            word = std::move(word), settings, mailbox = mailbox_](StopToken stop) {
        // A store of the worker's own: one store belongs to one thread.
        rules::SourceStore store(folder);
        (void)store.Load();  // files it cannot read are the sources' window's to show
        VerifySources(
            sources, word, settings.inFlight, settings.timeout,
            [&](const rules::RuleSource& source, const VerifyOutcome& outcome) {
                std::string line = rules::OneLine(source.name) + "\t" + VerifyText(outcome);
                const Expected<void, rules::StoreFault> written =
                    store.Update(source.url, [&outcome](rules::RuleSource& stored) {
                        return MarkVerified(stored, outcome);
                    });
                // A failed write is added to the source's own line, and the check goes on with the
                // next source.
                if (!written) {
                    line += "（" + rules::StoreFaultText(written.error(), source.url) + "）";
                }
                mailbox.Post([this, line = QString::fromStdString(line), works = outcome.works] {
                    AddLine(line, works);
                });
            },
            stop);
        // Posted after a stop as well, since VerifySources returns in both cases; it is what turns
        // the button into "关闭".
        mailbox.Post([this] { End(); });
    });
}

// The mailbox is closed first, so nothing posted later can reach a window being destroyed. The
// stop request keeps the join short that std::jthread performs on destruction.
SourceVerifyWindow::~SourceVerifyWindow() {
    mailbox_.Close();
    worker_.request_stop();
}

void SourceVerifyWindow::done(int result) {
    mailbox_.Close();
    worker_.request_stop();
    QDialog::done(result);
}

QString SourceVerifyWindow::Report() const {
    return lines_;
}

// Besides showing the line it does the counting: the bar's value is the number checked and
// working_ the number that work, and End reads both.
void SourceVerifyWindow::AddLine(const QString& line, bool works) {
    lines_ += line + u'\n';
    report_->appendPlainText(line);
    working_ += works ? 1 : 0;
    progress_->setValue(progress_->value() + 1);
}

void SourceVerifyWindow::End() {
    running_ = false;
    const int checked = progress_->value();
    // A stop that came too late to skip anything counts as a complete check. With 10 sources, 4
    // checked and 3 working after a stop, the text reads "已停止：校验了 4/10 个书源，可用 3".
    status_->setText(stopped_ && checked < total_
                         ? QStringLiteral("已停止：校验了 %1/%2 个书源，可用 %3")
                               .arg(checked)
                               .arg(total_)
                               .arg(working_)
                         : QStringLiteral("校验完毕：可用 %1/%2").arg(working_).arg(total_));
    button_->setText(QStringLiteral("关闭"));
    emit checkEnded();
}

void SourceVerifyWindow::PressButton() {
    if (!running_) {
        accept();
        return;
    }
    // Only asks for the stop and returns; running_ stays true until End arrives, so a second press
    // repeats the request and does not close the window.
    stopped_ = true;
    worker_.request_stop();
}

}  // namespace vazoz
