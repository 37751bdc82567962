// Where a download job reports to: the progress window, or the terminal.
#pragma once

#include <functional>

#include "net/stop.h"
#include "text/text.h"

namespace vazoz {

class DownloadSink {
  public:
    virtual ~DownloadSink() = default;

    virtual void SetProgressMaximum(int maximum) = 0;
    virtual void SetProgress(int finished) = 0;
    virtual void SetLabel(const Text& label) = 0;  // e.g. "2\5"
    // Appends to the log as it stands; line ends only where the text carries them.
    virtual void AppendLog(const Text& text) = 0;
    // The whole seconds counted since the job's window was created; stops the count.
    virtual int StopTimerAndElapsedSeconds() = 0;
    // Chapters done / total of the novel in progress (optional).
    virtual void ChapterProgress(int /*done*/, int /*total*/) {}
    // The closing line of the novel a stop came upon, which says how far it got: the one
    // report a job makes after its stop, for a window that stays open and for the terminal.
    virtual void AppendLogAtStop(const Text& text) { AppendLog(text); }
};

// A job that reports as a download does (a download, an update of the bookshelf), run on a
// worker: it reports to the sink and ends soon after a stop.
using ProgressJob = std::function<void(DownloadSink&, StopToken)>;

}  // namespace vazoz
