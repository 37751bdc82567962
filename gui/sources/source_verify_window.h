// The check of several rule sources (校验): the line of each source (`vazoz-cli source verify`'s)
// shown as its check ends, a progress bar over all of them, and a line under them that says how
// the check ended. The checks run on the window's own worker, on the search's pool, and each
// result is written into its source's file there. 按钮1 reads "停止" while they run and stops them;
// afterwards it reads "关闭". Closing the window stops them too, and nothing more is shown.
#pragma once

#include <QDialog>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "gui/widgets/ui_mailbox.h"
#include "sites/rules/model/source_model.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace vazoz {

class SourceVerifyWindow : public QDialog {
    Q_OBJECT

  public:
    // Starts the check of `sources` (as the folder `folder` holds them) at once.
    SourceVerifyWindow(std::filesystem::path folder, std::vector<rules::RuleSource> sources,
                       std::string word, QWidget* parent = nullptr);
    ~SourceVerifyWindow() override;

    void done(int result) override;

    bool Running() const { return running_; }
    // The lines so far, each ended by a line feed.
    QString Report() const;

  signals:
    // The check has ended and the line under the report says how.
    void checkEnded();

  private:
    void AddLine(const QString& line, bool works);
    void End();
    void PressButton();

    QPlainTextEdit* report_;
    QProgressBar* progress_;
    QLabel* status_;
    QPushButton* button_;
    QString lines_;
    int working_ = 0;
    int total_ = 0;
    bool running_ = true;
    bool stopped_ = false;
    UiMailbox mailbox_;
    // Last member: it is stopped and joined first, while everything it uses still exists.
    std::jthread worker_;
};

}  // namespace vazoz
