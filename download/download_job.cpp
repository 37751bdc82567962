#include "download/download_job.h"

#include "download/chapter_text.h"
#include "download/download_chapters.h"
#include "download/download_tuning.h"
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

// What a job keeps between its novels: how hard it tries, and one fetcher per parallel
// chapter, whose connections stay open from novel to novel.
struct JobNetwork {
    DownloadTuning tuning;
    std::vector<PageFetcher> fetchers;
};

JobNetwork MakeJobNetwork(const DownloadEnvironment& env) {
    JobNetwork network{ReadDownloadTuning(env), {}};
    network.fetchers.reserve(static_cast<std::size_t>(network.tuning.parallel));
    for (int i = 0; i < network.tuning.parallel; ++i) {
        network.fetchers.emplace_back(network.tuning.requestDeadline);
    }
    return network;
}

Text NovelLine(const DownloadEnvironment& env, const Text& title, const Text& what) {
    return Stamp(env) + Gbk("《") + title + Gbk("》") + what + "\r\n";
}

// The chapter list first, then the file (so a list that does not arrive leaves an earlier
// file alone), then its chapters and the closing line of one novel.
NovelEnd DownloadNovel(const ResultRow& novel, DownloadSink& sink, const DownloadEnvironment& env,
                       JobNetwork& network, const StopToken& stop) {
    const SiteRules* rules = SiteRulesFor(novel.source);
    const ListFetch list =
        FetchChapterList(rules, novel.url, network.fetchers.front(), env, network.tuning, stop);
    if (list.end == ListFetch::End::kStopped) {
        return {false, true, {}};
    }
    if (list.end == ListFetch::End::kFailed) {
        return {false, false,
                NovelLine(env, novel.title, Gbk("下载失败：目录页（") + list.reason + Gbk("）"))};
    }
    const Text name = SafeFileName(novel.title, ".txt");
    const Text path = DownloadFolder(env) + "/" + name;
    OutputFile file(FsPath(path));
    if (!file.IsOpen()) {
        return {false, false, FailureLine(env, path, file.Error())};
    }
    const int count = static_cast<int>(list.chapters.urls.size());
    ChaptersEnd chapters{ChaptersEnd::Kind::kDone, 0};
    if (rules != nullptr) {
        const bool showChapters = ShowChapters(env);
        // Every complete chapter passes here, in list order: written, then reported.
        auto keep = [&](int, const Text& title, const Text& cleanText) {
            if (!file.Write(ChapterRecord(title, cleanText))) {
                return false;
            }
            if (showChapters) {
                sink.AppendLog(Gbk("章节：") + title + Gbk(" 下载完成\r\n"));
            }
            return true;
        };
        chapters = DownloadChapters(*rules, list.chapters, network.fetchers, sink, env,
                                    network.tuning, keep, stop);
    }
    switch (chapters.kind) {
        case ChaptersEnd::Kind::kStopped:
            return {false, true, {}};  // the file keeps the complete records written so far
        case ChaptersEnd::Kind::kKeepFailed:
            return {false, false, FailureLine(env, path, file.Error())};
        case ChaptersEnd::Kind::kFailed:
        case ChaptersEnd::Kind::kDone:
            break;
    }
    if (!file.Close()) {
        return {false, false, FailureLine(env, path, file.Error())};
    }
    if (chapters.kind == ChaptersEnd::Kind::kFailed) {
        return {false, false,
                NovelLine(env, novel.title,
                          Gbk("下载未完成：已保存 ") + IntToText(chapters.kept) + "/" +
                              IntToText(count) + Gbk(" 章"))};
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
    JobNetwork network = MakeJobNetwork(env);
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
            const NovelEnd end = DownloadNovel(novel, sink, env, network, stop);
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
