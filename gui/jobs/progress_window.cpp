// The worker never waits for the UI thread: every update it makes goes through the window's
// mailbox, in order, and the UI thread never waits for the worker while it could be waiting on
// the UI. Closing the window closes the mailbox, so nothing the worker sends later is shown.
#include "gui/jobs/progress_window.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "gui/widgets/outer_geometry.h"
#include "gui/widgets/placed_widget.h"
#include "gui/widgets/qt_text.h"

namespace vazoz {

struct ProgressWindow::Shared {
    std::atomic<int> elapsedSeconds{0};
    std::atomic<bool> counting{true};
};

class ProgressWindow::Sink : public DownloadSink {
  public:
    // `window` is touched only by calls the mailbox delivers, which end when the window closes.
    Sink(ProgressWindow* window, UiMailbox mailbox, std::shared_ptr<Shared> shared)
        : window_(window), mailbox_(std::move(mailbox)), shared_(std::move(shared)) {}

    void SetProgressMaximum(int maximum) override {
        Post([maximum](ProgressWindow& w) { w.bar_->setMaximum(maximum); });
    }
    void SetProgress(int finished) override {
        Post([finished](ProgressWindow& w) { w.bar_->setValue(finished); });
    }
    void SetLabel(const Text& label) override {
        Post([text = ToQString(label)](ProgressWindow& w) { w.label_->setText(text); });
    }
    void AppendLog(const Text& text) override {
        Post([text = ToQString(text)](ProgressWindow& w) { w.AppendLog(text); });
    }
    void ChapterProgress(int done, int total) override {
        // A maximum of 0 would make the bar a busy indicator.
        Post([done, total](ProgressWindow& w) {
            w.chapterBar_->setMaximum(std::max(total, 1));
            w.chapterBar_->setValue(done);
        });
    }
    // The count is frozen here, so the value returned is the value shown by any later read.
    int StopTimerAndElapsedSeconds() override {
        shared_->counting = false;
        const int seconds = shared_->elapsedSeconds;
        Post([](ProgressWindow& w) { w.clock_->stop(); });
        return seconds;
    }
    void JobFinished() {
        Post([](ProgressWindow& w) {
            w.stopButton_->setEnabled(false);
            emit w.jobFinished();
        });
    }

  private:
    template <class Update>
    void Post(Update update) {
        mailbox_.Post([window = window_, update = std::move(update)] { update(*window); });
    }

    ProgressWindow* window_;
    UiMailbox mailbox_;
    std::shared_ptr<Shared> shared_;
};

ProgressWindow::ProgressWindow(ProgressJob job, QWidget* parent)
    : QDialog(parent),
      bar_(new QProgressBar(this)),
      label_(new QLabel(this)),
      chapterBar_(new QProgressBar(this)),
      log_(new QPlainTextEdit(this)),
      stopButton_(new QPushButton(QStringLiteral("停止"), this)),
      clock_(new QTimer(this)),
      shared_(std::make_shared<Shared>()),
      mailbox_(this) {
    setWindowTitle(QString());
    // The window is taller than its first form by the row of 停止 below the log.
    KeepOuterSize(*this, QSize(381, 319));
    move(50, 50);

    Placed(bar_, "进度条1", {8, 5, 288, 24});
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);

    Placed(label_, "标签1", {302, 5, 65, 23});
    // In the gap between the novels' bar and the log.
    Placed(chapterBar_, "进度条2", {8, 31, 288, 5});
    chapterBar_->setRange(0, 1);
    chapterBar_->setValue(0);
    chapterBar_->setTextVisible(false);
    Placed(log_, "编辑框1", {7, 38, 360, 202});
    log_->setReadOnly(true);
    log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    log_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Placed(stopButton_, "按钮1", {287, 246, 80, 28});
    // Enter in the window must not stop a download.
    stopButton_->setAutoDefault(false);
    connect(stopButton_, &QPushButton::clicked, this, [this] { StopJob(true); });

    worker_.Start(
        [job = std::move(job), sink = Sink(this, mailbox_, shared_)](RunControl& control) mutable {
            const StopToken stop = control.Token();
            job(sink, stop);
            if (!stop.stop_requested()) {
                sink.JobFinished();
            }
        });

    // A precise timer never fires early, and a late tick is not made up: the count never
    // exceeds the real time.
    clock_->setObjectName(QStringLiteral("时钟1"));
    clock_->setTimerType(Qt::PreciseTimer);
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, [shared = shared_] {
        if (shared->counting) {
            ++shared->elapsedSeconds;
        }
    });
    clock_->start();
}

ProgressWindow::~ProgressWindow() {
    StopJob(false);
    // The worker posts without waiting for this thread, and a stop abandons its request in
    // flight, so the join is short.
    worker_.StopAndJoin();
    shared_->elapsedSeconds = 0;
}

int ProgressWindow::ElapsedSeconds() const {
    return shared_->elapsedSeconds;
}

void ProgressWindow::done(int result) {
    StopJob(false);
    QDialog::done(result);
}

void ProgressWindow::StopJob(bool showStopLine) {
    stopButton_->setEnabled(false);
    clock_->stop();
    worker_.Stop();
    // The job reports nothing after a stop but its line of the stop.
    if (!showStopLine) {
        mailbox_.Close();
    }
}

void ProgressWindow::AppendLog(const QString& text) {
    QTextCursor cursor = log_->textCursor();
    cursor.movePosition(QTextCursor::End);
    log_->setTextCursor(cursor);
    log_->ensureCursorVisible();
    log_->insertPlainText(text);
    log_->ensureCursorVisible();
}

}  // namespace vazoz
