// The bookshelf window: every novel on the shelf with its chapters, state and last update, and
// the buttons that check, update, open the folder of, or take novels off the shelf.
//
// The window reads the shelf on the UI thread (a few rows of a local file); everything that
// waits on a site runs elsewhere: a check on the window's own worker, whose result comes back
// through the mailbox, and an update in a ProgressWindow.
#pragma once

#include <QDialog>
#include <filesystem>
#include <map>
#include <vector>

#include "base/controlled_worker.h"
#include "download/download_environment.h"
#include "gui/widgets/ui_mailbox.h"
#include "jobs/update_job.h"
#include "shelf/bookshelf.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace vazoz {

class BookshelfWindow : public QDialog {
    Q_OBJECT

  public:
    BookshelfWindow(std::filesystem::path shelfFile, DownloadEnvironment env,
                    QWidget* parent = nullptr);
    ~BookshelfWindow() override;

    // Every way of closing the window ends here; a check still running shows nothing more.
    void done(int result) override;

    // The click handlers of 按钮1 to 按钮5.
    void StartCheck();
    void UpdateSelected();
    void UpdateAll();
    void OpenFolder();
    void RemoveSelected();

  signals:
    // A check ran to its end and the table shows its totals.
    void checkFinished();

  private:
    // Reads the shelf again; a shelf that cannot be opened shows its problem instead.
    void Refresh();
    void ShowEntries();
    // Every column as wide as its header and texts; the check column takes the rest.
    void FitColumns();
    void ShowProblem(const Text& problem);
    // The buttons that act on the selection need one; the others need a novel on the shelf.
    void EnableButtons();
    void ShowChecks(const std::vector<UpdateCheck>& checks);
    void RunUpdate(std::vector<ShelfId> novels);
    // Indices into entries_ of the selected rows, top to bottom.
    std::vector<std::size_t> SelectedEntries() const;

    std::filesystem::path shelfFile_;
    DownloadEnvironment env_;
    QTableWidget* table_;
    QLabel* problem_;
    QPushButton* checkButton_;
    QPushButton* updateButton_;
    QPushButton* updateAllButton_;
    QPushButton* openFolderButton_;
    QPushButton* removeButton_;
    std::vector<ShelfEntry> entries_;     // row k of the table shows entries_[k]
    std::map<ShelfId, Text> checkTexts_;  // what the last check found, by novel
    bool checking_ = false;
    UiMailbox mailbox_;
    // Last member: it is stopped and joined first, while everything it uses still exists.
    ControlledWorker checker_;
};

}  // namespace vazoz
