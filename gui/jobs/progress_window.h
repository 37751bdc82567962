// The download window: a progress bar over the novels, the "finished\total" label, a thin bar
// over the chapters of the current novel, the time-stamped log and the 停止 button, fed by one
// worker thread that runs the download job (or any job that reports as a download does, such
// as an update of the bookshelf).
#pragma once

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>

#include "base/controlled_worker.h"
#include "download/download_sink.h"
#include "gui/widgets/ui_mailbox.h"
#include "jobs/progress_job.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace vazoz {

class ProgressWindow : public QDialog {
    Q_OBJECT

  public:
    // Creating the window starts `job` on its worker and the clock of its "共用时" line. Closing
    // the window ends the job at once: the worker shows nothing more, is asked to stop, and is
    // joined when the window is destroyed. 停止 ends the job the same way, but the window stays
    // open and shows the job's line of the stop.
    explicit ProgressWindow(ProgressJob job, QWidget* parent = nullptr);
    ~ProgressWindow() override;

    // Whole seconds counted by 时钟1 since creation; a tick taken late is not made up.
    int ElapsedSeconds() const;

    // Every way of closing the window (close box, Esc, a call) ends here.
    void done(int result) override;

  signals:
    // The job ran to its end (never emitted after the window was closed).
    void jobFinished();

  private:
    class Sink;
    struct Shared;

    void AppendLog(const QString& text);
    // Asks the worker to stop; `showStopLine`: the window stays open for the job's last line.
    void StopJob(bool showStopLine);

    QProgressBar* bar_;
    QLabel* label_;
    QProgressBar* chapterBar_;
    QPlainTextEdit* log_;
    QPushButton* stopButton_;
    QTimer* clock_;
    std::shared_ptr<Shared> shared_;
    UiMailbox mailbox_;
    // Last member: it is stopped and joined first, while everything it uses still exists.
    ControlledWorker worker_;
};

}  // namespace vazoz
