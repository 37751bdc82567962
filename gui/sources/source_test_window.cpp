#include "gui/sources/source_test_window.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <utility>

#include "catalogue/source_test_report.h"
#include "gui/widgets/outer_geometry.h"
#include "gui/widgets/placed_widget.h"

namespace vazoz {

SourceTestWindow::SourceTestWindow(rules::RuleSource source, std::string word, QWidget* parent)
    : QDialog(parent),
      report_(Placed(new QPlainTextEdit(this), "编辑框1", {5, 5, 710, 400})),
      status_(Placed(new QLabel(this), "标签1", {5, 412, 590, 30})),
      button_(Placed(new QPushButton(QStringLiteral("停止"), this), "按钮1", {610, 412, 100, 30})),
      mailbox_(this) {
    setWindowTitle(QStringLiteral("测试书源"));
    KeepOuterSize(*this, kOuterSize);
    report_->setReadOnly(true);
    // The report lines up its values by their labels: a fixed-width font keeps them legible.
    report_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    report_->setLineWrapMode(QPlainTextEdit::NoWrap);
    status_->setText(QStringLiteral("正在测试：%1（%2）")
                         .arg(QString::fromStdString(source.name), QString::fromStdString(word)));
    button_->setAutoDefault(false);
    connect(button_, &QPushButton::clicked, this, &SourceTestWindow::PressButton);

    worker_ = std::jthread([this, source = std::move(source), word = std::move(word),
                            mailbox = mailbox_](StopToken stop) {
        const bool whole = WriteSourceTestReport(
            source, word,
            [this, &mailbox](const std::string& line) {
                mailbox.Post([this, line = QString::fromStdString(line)] { AddLine(line); });
            },
            stop);
        mailbox.Post([this, whole] { End(whole); });
    });
}

SourceTestWindow::~SourceTestWindow() {
    mailbox_.Close();
    worker_.request_stop();
}

void SourceTestWindow::done(int result) {
    mailbox_.Close();
    worker_.request_stop();
    QDialog::done(result);
}

QString SourceTestWindow::Report() const {
    return lines_;
}

void SourceTestWindow::AddLine(const QString& line) {
    lines_ += line + u'\n';
    report_->appendPlainText(line);
}

void SourceTestWindow::End(bool whole) {
    running_ = false;
    status_->setText(stopped_ ? QStringLiteral("测试已停止")
                     : whole  ? QStringLiteral("测试通过：每一步都有结果")
                              : QStringLiteral("测试未通过：有一步没有结果"));
    button_->setText(QStringLiteral("关闭"));
    button_->setEnabled(true);
    emit testEnded();
}

void SourceTestWindow::PressButton() {
    if (!running_) {
        accept();
        return;
    }
    // The step in hand ends at once with its failure line; the window stays to show it.
    stopped_ = true;
    button_->setEnabled(false);
    worker_.request_stop();
}

}  // namespace vazoz
