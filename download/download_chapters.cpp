#include "download/download_chapters.h"

#include <optional>

#include "download/ordered_fetch.h"
#include "download/page_retry.h"
#include "download/stop_guarded_sink.h"
#include "net/encoding.h"

namespace vazoz {

namespace {

Text ChapterLine(const Text& title, const char* what, const Text& reason) {
    return Gbk("章节：") + title + Gbk(what) + reason + Gbk("）\r\n");
}

}  // namespace

ListFetch FetchChapterList(const BookSource* source, const Text& url, PageFetcher& fetcher,
                           const DownloadEnvironment& env, const DownloadTuning& tuning,
                           const StopToken& stop) {
    if (stop.stop_requested()) {
        return ListFetch::Stopped();
    }
    if (source == nullptr) {
        return ListFetch::Done({});
    }
    const PageAttempts page = FetchWithRetries(
        [&](const StopToken& tryStop) {
            return source->FetchChapterListPage(fetcher, url, tryStop);
        },
        [&](const Text& text) { return source->ReadChapterList(text, url, env.sites).has_value(); },
        tuning, stop);
    switch (page.page.End()) {
        case RunEnd::kStopped:
            return ListFetch::Stopped();
        case RunEnd::kFailed:
            return ListFetch::Failed(page.page.Why());
        case RunEnd::kDone:
            break;
    }
    return ListFetch::Done(*source->ReadChapterList(page.page.Value(), url, env.sites));
}

ChaptersEnd DownloadChapters(const BookSource& source, const ChapterList& chapters,
                             std::vector<PageFetcher>& fetchers, DownloadSink& windowSink,
                             const DownloadTuning& tuning, const ChapterKeeper& keep,
                             const StopToken& stop, const BesideChapters& beside,
                             const KeeperPause& pause) {
    StopGuardedSink sink(windowSink, stop);
    const bool showChapters = tuning.showChapters;
    const int count = static_cast<int>(chapters.urls.size());
    sink.ChapterProgress(0, count);
    int kept = 0;
    std::optional<ChaptersEnd> end;  // set by the chapter that ends the run early
    // With one worker the retries wait on the calling thread, the keeper's own.
    const std::function<void()> noPause;
    const std::function<void()>& beforeRetryWait = fetchers.size() == 1 ? pause.run : noPause;
    // A page counts as arrived once its chapter can be cut out of it; the cut text is kept in
    // place of the page, so the chapter is cut once, on the worker that fetched it.
    auto fetch = [&](int worker, int position, StopToken workerStop) {
        Text chapter;
        const auto at = static_cast<std::size_t>(position);
        const Text noNextChapter;
        const Text& next = at + 1 < chapters.urls.size() ? chapters.urls[at + 1] : noNextChapter;
        PageAttempts page = FetchWithRetries(
            [&](const StopToken& tryStop) {
                return source.FetchChapterPage(fetchers[static_cast<std::size_t>(worker)],
                                               chapters.urls[at], next, tryStop);
            },
            [&](const Text& arrived) {
                Expected<Text, MissingMarkers> cut = source.ReadChapter(arrived);
                if (!cut) {
                    return false;
                }
                chapter = std::move(cut).value();
                return true;
            },
            tuning, workerStop, beforeRetryWait);
        if (page.page.End() == RunEnd::kDone) {
            page.page = decltype(page.page)::Done(std::move(chapter));
        }
        return page;
    };
    auto take = [&](int position, PageAttempts& page) {
        const Text& title = chapters.titles[static_cast<std::size_t>(position)];
        if (page.page.End() == RunEnd::kStopped || stop.stop_requested()) {
            end = ChaptersEnd::Stopped();
            return false;
        }
        if (showChapters) {
            for (const PageFault& fault : page.retryFaults) {
                sink.AppendLog(ChapterLine(title, " 重试（", ReasonOf(fault)));
            }
        }
        if (page.page.End() == RunEnd::kFailed) {
            sink.AppendLog(ChapterLine(title, " 下载失败（", ReasonOf(page.page.Why())));
            end = ChaptersEnd::Failed(page.page.Why());
            return false;
        }
        if (!keep(position, title, page.page.Value())) {
            end = ChaptersEnd::Failed(ChapterRefused{});
            return false;
        }
        kept = position + 1;
        sink.ChapterProgress(kept, count);
        return true;
    };
    BesidePages besidePages{{}, pause.run, pause.after};
    if (beside) {
        besidePages.aside = [&](int worker) { beside(fetchers[static_cast<std::size_t>(worker)]); };
    }
    FetchInOrder(count, static_cast<int>(fetchers.size()), fetch, take, besidePages, stop);
    if (end) {
        return *std::move(end);
    }
    if (kept < count || stop.stop_requested()) {
        return ChaptersEnd::Stopped();
    }
    return ChaptersEnd::Done(kept);
}

}  // namespace vazoz
