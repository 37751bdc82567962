// Where a download or an update reports in a terminal: the log on standard output as the
// download window shows it; the chapter count on standard error, redrawn in place, only when
// that is a terminal.
#pragma once

#include <chrono>

#include "download/download_sink.h"

namespace vazoz::cli {

class TerminalSink : public DownloadSink {
  public:
    TerminalSink();

    void SetProgressMaximum(int) override {}
    void SetProgress(int) override {}
    void SetLabel(const Text&) override {}
    void AppendLog(const Text& text) override;
    int StopTimerAndElapsedSeconds() override;
    void ChapterProgress(int done, int total) override;

    // Rubs out the chapter count, so that what follows starts on a clean line.
    void ClearProgressLine();

  private:
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    const bool showsProgress_;
    bool progressShown_ = false;
};

}  // namespace vazoz::cli
