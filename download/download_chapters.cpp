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

ListFetch FetchChapterList(const BookSource* source, const Text& url, NovelVariables& variables,
                           PageFetcher& fetcher, const DownloadEnvironment& env,
                           const DownloadTuning& tuning, const StopToken& stop) {
    if (stop.stop_requested()) {
        return ListFetch::Stopped();
    }
    if (source == nullptr) {
        return ListFetch::Done({});
    }
    ChapterList list;
    const PageAttempts page = FetchWithRetries(
        [&](const StopToken& tryStop) -> std::optional<PageFault> {
            Expected<ChapterList, PageFault> got =
                source->ChapterList(fetcher, url, env.sites, variables, tryStop);
            if (!got) {
                return std::move(got).error();
            }
            list = std::move(got).value();
            return std::nullopt;
        },
        tuning, stop);
    switch (page.end.End()) {
        case RunEnd::kStopped:
            return ListFetch::Stopped();
        case RunEnd::kFailed:
            return ListFetch::Failed(page.end.Why());
        case RunEnd::kDone:
            break;
    }
    return ListFetch::Done(std::move(list));
}

ChaptersEnd DownloadChapters(const BookSource& source, NovelVariables& variables,
                             const ChapterList& chapters, std::vector<PageFetcher>& fetchers,
                             DownloadSink& windowSink, const DownloadTuning& tuning,
                             const ChapterKeeper& keep, const StopToken& stop,
                             const BesideChapters& beside, const KeeperPause& pause) {
    StopGuardedSink sink(windowSink, stop);
    const bool showChapters = tuning.showChapters;
    const int count = static_cast<int>(chapters.urls.size());
    sink.ChapterProgress(0, count);
    int kept = 0;
    std::optional<ChaptersEnd> end;  // set by the chapter that ends the run early
    // With one worker the retries wait on the calling thread, the keeper's own.
    const std::function<void()> noPause;
    const std::function<void()>& beforeRetryWait = fetchers.size() == 1 ? pause.run : noPause;
    // A chapter is asked of its source on the worker that fetches it; its text waits in
    // `texts` until the keeper takes it, in list order.
    std::vector<Text> texts(chapters.urls.size());
    auto fetch = [&](int worker, int position, StopToken workerStop) {
        const auto at = static_cast<std::size_t>(position);
        const Text noNextChapter;
        const Text& next = at + 1 < chapters.urls.size() ? chapters.urls[at + 1] : noNextChapter;
        return FetchWithRetries(
            [&](const StopToken& tryStop) -> std::optional<PageFault> {
                Expected<Text, PageFault> text =
                    source.ChapterText(fetchers[static_cast<std::size_t>(worker)],
                                       chapters.urls[at], next, variables, tryStop);
                if (!text) {
                    return std::move(text).error();
                }
                texts[at] = std::move(text).value();
                return std::nullopt;
            },
            tuning, workerStop, beforeRetryWait);
    };
    auto take = [&](int position, PageAttempts& page) {
        const Text& title = chapters.titles[static_cast<std::size_t>(position)];
        if (page.end.End() == RunEnd::kStopped || stop.stop_requested()) {
            end = ChaptersEnd::Stopped();
            return false;
        }
        if (showChapters) {
            for (const PageFault& fault : page.retryFaults) {
                sink.AppendLog(ChapterLine(title, " 重试（", ReasonOf(fault)));
            }
        }
        if (page.end.End() == RunEnd::kFailed) {
            sink.AppendLog(ChapterLine(title, " 下载失败（", ReasonOf(page.end.Why())));
            end = ChaptersEnd::Failed(page.end.Why());
            return false;
        }
        Text& text = texts[static_cast<std::size_t>(position)];
        const bool keptThis = keep(position, title, text);
        Text().swap(text);  // its memory goes back now, not with the novel's end
        if (!keptThis) {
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
