#include "download/download_chapters.h"

#include "download/ordered_fetch.h"
#include "download/page_retry.h"
#include "download/stop_guarded_sink.h"
#include "net/encoding.h"
#include "settings/ini_file.h"
#include "settings/paths.h"

namespace vazoz {

namespace {

Text ChapterLine(const Text& title, const char* what, const Text& reason) {
    return Gbk("章节：") + title + Gbk(what) + reason + Gbk("）\r\n");
}

}  // namespace

bool ShowChapters(const DownloadEnvironment& env) {
    return ReadSetting(env.settingsFile, DownloaderSection(), ShowChaptersKey()) == Gbk("真");
}

ListFetch FetchChapterList(const BookSource* source, const Text& url, PageFetcher& fetcher,
                           const DownloadEnvironment& env, const DownloadTuning& tuning,
                           const StopToken& stop) {
    ListFetch list;
    if (stop.stop_requested()) {
        list.end = ListFetch::End::kStopped;
        return list;
    }
    if (source == nullptr) {
        list.end = ListFetch::End::kFound;
        return list;
    }
    const PageAttempts page = FetchWithRetries(
        fetcher, url, source->PagesForm(),
        [&](const Text& text) { return source->ReadChapterList(text, url, env.sites).has_value(); },
        tuning, stop);
    switch (page.end) {
        case PageAttempts::End::kStopped:
            list.end = ListFetch::End::kStopped;
            break;
        case PageAttempts::End::kFailed:
            list.end = ListFetch::End::kFailed;
            list.reason = page.reason;
            break;
        case PageAttempts::End::kArrived:
            list.end = ListFetch::End::kFound;
            list.chapters = *source->ReadChapterList(page.page, url, env.sites);
            break;
    }
    return list;
}

ChaptersEnd DownloadChapters(const BookSource& source, const ChapterList& chapters,
                             std::vector<PageFetcher>& fetchers, DownloadSink& windowSink,
                             const DownloadEnvironment& env, const DownloadTuning& tuning,
                             const ChapterKeeper& keep, const StopToken& stop) {
    StopGuardedSink sink(windowSink, stop);
    const bool showChapters = ShowChapters(env);
    const int count = static_cast<int>(chapters.urls.size());
    sink.ChapterProgress(0, count);
    ChaptersEnd end;
    auto fetch = [&](int worker, int position, StopToken workerStop) {
        return FetchWithRetries(
            fetchers[static_cast<std::size_t>(worker)],
            chapters.urls[static_cast<std::size_t>(position)], source.PagesForm(),
            [&source](const Text& page) { return source.ReadChapter(page).has_value(); }, tuning,
            workerStop);
    };
    auto take = [&](int position, PageAttempts& page) {
        const Text& title = chapters.titles[static_cast<std::size_t>(position)];
        if (page.end == PageAttempts::End::kStopped || stop.stop_requested()) {
            end.kind = ChaptersEnd::Kind::kStopped;
            return false;
        }
        if (showChapters) {
            for (const Text& reason : page.retryReasons) {
                sink.AppendLog(ChapterLine(title, " 重试（", reason));
            }
        }
        if (page.end == PageAttempts::End::kFailed) {
            sink.AppendLog(ChapterLine(title, " 下载失败（", page.reason));
            end.kind = ChaptersEnd::Kind::kFailed;
            return false;
        }
        if (!keep(position, title, *source.ReadChapter(page.page))) {
            end.kind = ChaptersEnd::Kind::kKeepFailed;
            return false;
        }
        end.kept = position + 1;
        sink.ChapterProgress(end.kept, count);
        return true;
    };
    FetchInOrder(count, static_cast<int>(fetchers.size()), fetch, take, stop);
    if (end.kind == ChaptersEnd::Kind::kDone && (end.kept < count || stop.stop_requested())) {
        end.kind = ChaptersEnd::Kind::kStopped;
    }
    return end;
}

}  // namespace vazoz
