// A sink that passes nothing on once a stop has been requested, so that a stopped job never
// reaches its window again, whichever of its steps the stop interrupts; only the line meant
// for the moment of the stop passes.
#pragma once

#include "download/download_sink.h"
#include "net/stop.h"

namespace vazoz {

class StopGuardedSink : public DownloadSink {
  public:
    StopGuardedSink(DownloadSink& inner, StopToken stop) : inner_(inner), stop_(std::move(stop)) {}

    void SetProgressMaximum(int maximum) override {
        if (!stop_.stop_requested()) {
            inner_.SetProgressMaximum(maximum);
        }
    }
    void SetProgress(int finished) override {
        if (!stop_.stop_requested()) {
            inner_.SetProgress(finished);
        }
    }
    void SetLabel(const Text& label) override {
        if (!stop_.stop_requested()) {
            inner_.SetLabel(label);
        }
    }
    void AppendLog(const Text& text) override {
        if (!stop_.stop_requested()) {
            inner_.AppendLog(text);
        }
    }
    int StopTimerAndElapsedSeconds() override {
        return stop_.stop_requested() ? 0 : inner_.StopTimerAndElapsedSeconds();
    }
    void ChapterProgress(int done, int total) override {
        if (!stop_.stop_requested()) {
            inner_.ChapterProgress(done, total);
        }
    }
    void AppendLogAtStop(const Text& text) override { inner_.AppendLogAtStop(text); }

  private:
    DownloadSink& inner_;
    StopToken stop_;
};

}  // namespace vazoz
