#include "download/download_chapters.h"

#include <algorithm>

#include "download/chapter_text.h"
#include "download/ordered_fetch.h"
#include "download/page_retry.h"
#include "download/stop_guarded_sink.h"
#include "net/encoding.h"
#include "sites/biquge/biquge_markers.h"
#include "sites/lewen/lewen_markers.h"
#include "text/extract_all.h"
#include "text/text_between.h"

namespace vazoz {

namespace markers = chapter_markers;

// How one site's pages are read and cut; the two sites differ only in these.
struct SiteRules {
    bool pagesAreText;  // fetched as text (recoded from UTF-8 when needed), else as raw bytes
    const Text& listStart;
    const Text& listEnd;
    const Text& linkStart;
    const Text& linkEnd;
    const Text& titleStart;
    const Text& titleEnd;
    const Text& textStart;
    const Text& textEnd;
    bool removeScriptCalls;
    bool linksOnSiteHost;  // links are paths on the site's host, else relative to the novel
};

namespace {

const SiteRules kSiteA{true,
                       markers::kSiteAListStart,
                       markers::kSiteAListEnd,
                       markers::kSiteALinkStart,
                       markers::kSiteALinkEnd,
                       markers::kSiteATitleStart,
                       markers::kSiteATitleEnd,
                       markers::kSiteATextStart,
                       markers::kSiteATextEnd,
                       true,
                       true};

const SiteRules kSiteB{false,
                       markers::kSiteBListStart,
                       markers::kSiteBListEnd,
                       markers::kSiteBLinkStart,
                       markers::kSiteBLinkEnd,
                       markers::kSiteBTitleStart,
                       markers::kSiteBTitleEnd,
                       markers::kSiteBTextStart,
                       markers::kSiteBTextEnd,
                       false,
                       false};

PageForm FormOf(const SiteRules& rules) {
    return rules.pagesAreText ? PageForm::kText : PageForm::kBytes;
}

// True when `page` has `start` and, after it, `end` (letters compared as TextBetween does).
bool HasSpan(const Text& page, const Text& start, const Text& end) {
    const int at = Find(page, start, 1, true);
    return at != -1 && Find(page, end, at + static_cast<int>(start.size()), true) != -1;
}

// Site A's links are paths on its host; site B's are relative to the novel's address.
ChapterList ReadChapterList(const SiteRules& rules, const Text& page, const Text& urlPrefix) {
    const Text list = TextBetween(page, rules.listStart, rules.listEnd);
    ChapterList chapters;
    ExtractAll(list, rules.linkStart, rules.linkEnd, chapters.urls, urlPrefix);
    ExtractAll(list, rules.titleStart, rules.titleEnd, chapters.titles);
    // A title without a link has no page to read; it and the titles after it are left out.
    const std::size_t count = std::min(chapters.urls.size(), chapters.titles.size());
    chapters.urls.resize(count);
    chapters.titles.resize(count);
    return chapters;
}

Text ChapterLine(const Text& title, const char* what, const Text& reason) {
    return Gbk("章节：") + title + Gbk(what) + reason + Gbk("）\r\n");
}

}  // namespace

const SiteRules* SiteRulesFor(const Text& source) {
    if (source == Gbk("笔趣阁")) {
        return &kSiteA;
    }
    if (source == Gbk("乐文")) {
        return &kSiteB;
    }
    return nullptr;
}

ListFetch FetchChapterList(const SiteRules* rules, const Text& url, PageFetcher& fetcher,
                           const DownloadEnvironment& env, const DownloadTuning& tuning,
                           const StopToken& stop) {
    if (stop.stop_requested()) {
        return ListFetch::Stopped();
    }
    if (rules == nullptr) {
        return ListFetch::Done({});
    }
    const PageAttempts page = FetchWithRetries(
        fetcher, url, FormOf(*rules),
        [rules](const Text& text) { return HasSpan(text, rules->listStart, rules->listEnd); },
        tuning, stop);
    switch (page.page.End()) {
        case RunEnd::kStopped:
            return ListFetch::Stopped();
        case RunEnd::kFailed:
            return ListFetch::Failed(page.page.Why());
        case RunEnd::kDone:
            break;
    }
    return ListFetch::Done(ReadChapterList(*rules, page.page.Value(),
                                           rules->linksOnSiteHost ? env.sites.biquge + "/" : url));
}

ChaptersEnd DownloadChapters(const SiteRules& rules, const ChapterList& chapters,
                             std::vector<PageFetcher>& fetchers, DownloadSink& windowSink,
                             const DownloadTuning& tuning, const ChapterKeeper& keep,
                             const StopToken& stop) {
    StopGuardedSink sink(windowSink, stop);
    const bool showChapters = tuning.showChapters;
    const int count = static_cast<int>(chapters.urls.size());
    sink.ChapterProgress(0, count);
    ChaptersEnd end;
    auto fetch = [&](int worker, int position, StopToken workerStop) {
        return FetchWithRetries(
            fetchers[static_cast<std::size_t>(worker)],
            chapters.urls[static_cast<std::size_t>(position)], FormOf(rules),
            [&rules](const Text& page) { return HasSpan(page, rules.textStart, rules.textEnd); },
            tuning, workerStop);
    };
    auto take = [&](int position, PageAttempts& page) {
        const Text& title = chapters.titles[static_cast<std::size_t>(position)];
        if (page.page.End() == RunEnd::kStopped || stop.stop_requested()) {
            end.kind = ChaptersEnd::Kind::kStopped;
            return false;
        }
        if (showChapters) {
            for (const PageFault& fault : page.retryFaults) {
                sink.AppendLog(ChapterLine(title, " 重试（", ReasonOf(fault)));
            }
        }
        if (page.page.End() == RunEnd::kFailed) {
            sink.AppendLog(ChapterLine(title, " 下载失败（", ReasonOf(page.page.Why())));
            end.kind = ChaptersEnd::Kind::kFailed;
            return false;
        }
        const Text text = TextBetween(page.page.Value(), rules.textStart, rules.textEnd);
        if (!keep(position, title, CleanChapterText(text, rules.removeScriptCalls))) {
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
