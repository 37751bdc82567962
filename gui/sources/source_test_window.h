// The test of one rule source: its report (the lines `vazoz-cli source test` prints) shown line
// by line as the steps run on the window's own worker, and a line under it that says how the
// test ended. 按钮1 reads "停止" while the test runs and stops it; afterwards it reads "关闭".
// Closing the window stops the test too, and nothing more is shown.
#pragma once

#include <QDialog>
#include <string>
#include <thread>

#include "gui/widgets/ui_mailbox.h"
#include "sites/rules/model/source_model.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vazoz {

class SourceTestWindow : public QDialog {
    Q_OBJECT

  public:
    static constexpr QSize kOuterSize{720, 480};

    // Starts the test at once.
    SourceTestWindow(rules::RuleSource source, std::string word, QWidget* parent = nullptr);
    ~SourceTestWindow() override;

    void done(int result) override;

    bool Running() const { return running_; }
    // The report so far, each line ended by a line feed.
    QString Report() const;

  signals:
    // The test has ended and the line under the report says how.
    void testEnded();

  private:
    void AddLine(const QString& line);
    void End(bool whole);
    // 按钮1's click: stops a running test, closes the window after it.
    void PressButton();

    QPlainTextEdit* report_;
    QLabel* status_;
    QPushButton* button_;
    QString lines_;
    bool running_ = true;
    bool stopped_ = false;
    UiMailbox mailbox_;
    // Last member: it is stopped and joined first, while everything it uses still exists.
    std::jthread worker_;
};

}  // namespace vazoz
