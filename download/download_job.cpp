#include "download/download_job.h"

#include "download/download_chapters.h"
#include "download/file_error_reason.h"
#include "download/output_file.h"
#include "download/safe_file_name.h"
#include "download/stop_guarded_sink.h"
#include "net/encoding.h"
#include "settings/ini_file.h"
#include "settings/paths.h"

namespace vazoz {
namespace {

Text Stamp(const DownloadEnvironment& env) {
    return "[" + TimeText(env.now(), 1, 0) + "]";
}

Text DownloadFolder(const DownloadEnvironment& env) {
    if (!env.folderOverride.empty()) {
        return env.folderOverride;
    }
    Text folder = ReadSetting(env.settingsFile, DownloaderSection(), FolderKey());
    return folder.empty() ? DefaultDownloadFolder() : folder;
}

// False for a row of the selection that a refill of the table has taken away since.
bool TableHolds(const ResultTable& table, int row) {
    return row >= 1 && row < table.GridRowCount() && row - 1 < table.HiddenItemCount();
}

Text CountLabel(int finished, int total) {
    return IntToText(finished) + "\\" + IntToText(total);
}

struct NovelEnd {
    bool written = false;  // the file holds every chapter of the list
    bool stopped = false;
    Text logLine;  // the novel's closing line
};

Text FailureLine(const DownloadEnvironment& env, const Text& path, int error) {
    return Stamp(env) + Gbk("无法写入文件：") + path + Gbk("（") + FileErrorReason(error) +
           Gbk("）\r\n");
}

// The file, its chapters and the closing line of one novel.
NovelEnd DownloadNovel(const ResultRow& novel, DownloadSink& sink, const DownloadEnvironment& env,
                       const StopToken& stop) {
    const Text name = SafeFileName(novel.title, ".txt");
    const Text path = DownloadFolder(env) + "/" + name;
    OutputFile file(FsPath(path));
    if (!file.IsOpen()) {
        return {false, false, FailureLine(env, path, file.Error())};
    }
    switch (DownloadChapters(novel.source, novel.url, file, sink, env, stop)) {
        case ChaptersOutcome::kStopped:
            return {false, true, {}};  // the file keeps the complete records written so far
        case ChaptersOutcome::kWriteFailed:
            return {false, false, FailureLine(env, path, file.Error())};
        case ChaptersOutcome::kDone:
            break;
    }
    if (!file.Close()) {
        return {false, false, FailureLine(env, path, file.Error())};
    }
    // The usual line; it names the file only when the title could not be the file's name.
    Text line = Stamp(env) + Gbk("《") + novel.title + Gbk("》下载完成");
    if (name != novel.title + ".txt") {
        line += Gbk("，保存为：") + path;
    }
    return {true, false, line + "\r\n"};
}

}  // namespace

int DownloadJob(const ResultTable& table, SelectionRange range, DownloadSink& windowSink,
                const DownloadEnvironment& env, StopToken stop) {
    StopGuardedSink sink(windowSink, stop);
    const int total = range.lastRow - range.firstRow + 1;
    sink.SetProgressMaximum(total);
    sink.SetLabel(CountLabel(0, total));

    int finished = 0;
    int written = 0;
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        if (stop.stop_requested()) {
            return written;
        }
        if (TableHolds(table, row)) {
            const ResultRow novel = ReadRow(table, row);
            sink.AppendLog(Stamp(env) + Gbk("正在下载：《") + novel.title + Gbk("》\r\n"));
            const NovelEnd end = DownloadNovel(novel, sink, env, stop);
            if (end.stopped) {
                return written;
            }
            written += end.written ? 1 : 0;
            sink.AppendLog(end.logLine);
        }
        ++finished;
        sink.SetLabel(CountLabel(finished, total));
        sink.SetProgress(finished);
    }
    if (stop.stop_requested()) {
        return written;
    }
    const int seconds = sink.StopTimerAndElapsedSeconds();
    sink.AppendLog(Stamp(env) + Gbk("共用时：") + IntToText(seconds) + Gbk("秒"));
    return written;
}

}  // namespace vazoz
