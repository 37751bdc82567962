// A download against the loopback stand-in: a temporary HOME whose settings send every host to
// the stand-in, a download folder inside it, a fixed clock and a sink that records every call.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/memory_result_table.h"
#include "download/download_environment.h"
#include "download/download_sink.h"
#include "net/stop.h"
#include "tests/support/scratch_folder.h"
#include "testsites/stand_in.h"

namespace vazoz::test {

// Every call in order; log texts also joined into `log`. Calls that arrive after the stop
// request of `stop` (when one is watched) are counted apart, but for the line meant for the
// moment of the stop, which is kept apart.
class RecordingSink : public DownloadSink {
  public:
    void SetProgressMaximum(int maximum) override { Add("max " + IntToText(maximum)); }
    void SetProgress(int finished) override { Add("progress " + IntToText(finished)); }
    void SetLabel(const Text& label) override { Add("label " + label); }
    void AppendLog(const Text& text) override;
    int StopTimerAndElapsedSeconds() override;
    void ChapterProgress(int done, int total) override;
    void AppendLogAtStop(const Text& text) override;

    std::vector<Text> Events() const;
    Text Log() const;
    Text LogAtStop() const;
    int LateCalls() const { return lateCalls_; }

    int elapsedSeconds = 38;
    StopToken watched;                        // calls after its stop request count as late
    std::function<void(int done)> onChapter;  // runs on the worker after each chapter

  private:
    void Add(Text event);

    mutable std::mutex mutex_;
    std::vector<Text> events_;
    Text log_;
    Text logAtStop_;
    std::atomic<int> lateCalls_{0};
};

class DownloadFixture {
  public:
    explicit DownloadFixture(testsites::StandInOptions options = {});

    testsites::StandIn& Sites() { return *sites_; }
    const std::filesystem::path& Home() const { return home_.path(); }
    const std::filesystem::path& Downloads() const { return downloads_; }
    // The download folder as the settings and the log name it (GBK).
    Text DownloadsText() const;
    void SetSetting(const Text& key, const Text& value) const;
    void RemoveSettings() const;  // the settings file without the downloader section

    DownloadEnvironment Environment() const;
    // Appends one novel row (grid row and hidden item); returns its grid row number.
    int AddRow(const Text& title, const Text& url, const Text& source);
    int AddNovel(const testsites::NovelInfo& novel) {
        return AddRow(novel.title, novel.url, novel.source);
    }
    MemoryResultTable& Table() { return table_; }

    // The file the novel of `title` gets, and its bytes ("" when missing).
    std::filesystem::path FileOf(const Text& name) const;
    std::string FileBytes(const Text& name) const { return ReadBytes(FileOf(name)); }
    // The request paths the stand-in got, in order.
    std::vector<Text> RequestPaths() const;
    // The paths one novel's download requests: its list page, then every chapter.
    std::vector<Text> NovelPaths(const testsites::NovelInfo& novel) const;

  private:
    ScratchFolder home_;
    ScopedEnv homeEnv_;
    ScopedEnv configEnv_;
    std::unique_ptr<testsites::StandIn> sites_;
    std::filesystem::path downloads_;
    MemoryResultTable table_;
};

// The path of a URL of the stand-in, with or without "http://".
Text PathOf(const Text& url);
// The stamp every log line of the fixed clock carries.
Text FixedStamp();

}  // namespace vazoz::test
