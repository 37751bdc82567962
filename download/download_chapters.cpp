#include "download/download_chapters.h"

#include <algorithm>

#include "download/chapter_markers.h"
#include "download/chapter_text.h"
#include "download/stop_guarded_sink.h"
#include "net/encoding.h"
#include "net/http.h"
#include "settings/ini_file.h"
#include "settings/paths.h"
#include "text/extract_all.h"
#include "text/text_between.h"

namespace vazoz {
namespace {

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
};

const SiteRules kSiteA{true,
                       markers::kSiteAListStart,
                       markers::kSiteAListEnd,
                       markers::kSiteALinkStart,
                       markers::kSiteALinkEnd,
                       markers::kSiteATitleStart,
                       markers::kSiteATitleEnd,
                       markers::kSiteATextStart,
                       markers::kSiteATextEnd,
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
                       false};

Text FetchPage(const SiteRules& rules, const Text& url, StopToken stop) {
    return rules.pagesAreText ? HttpRequestText(url, stop) : ToText(HttpRequestBytes(url, stop));
}

struct ChapterList {
    TextArray urls;
    TextArray titles;
};

// Site A's links are paths on its host; site B's are relative to the novel's address.
ChapterList ReadChapterList(const SiteRules& rules, const Text& page, const Text& urlPrefix) {
    const Text list = TextBetween(page, rules.listStart, rules.listEnd);
    ChapterList chapters;
    ExtractAll(list, rules.linkStart, rules.linkEnd, chapters.urls, urlPrefix);
    ExtractAll(list, rules.titleStart, rules.titleEnd, chapters.titles);
    return chapters;
}

bool ShowChapters(const DownloadEnvironment& env) {
    return ReadSetting(env.settingsFile, DownloaderSection(), ShowChaptersKey()) == Gbk("真");
}

}  // namespace

ChaptersOutcome DownloadChapters(const Text& source, const Text& url, OutputFile& file,
                                 DownloadSink& windowSink, const DownloadEnvironment& env,
                                 StopToken stop) {
    const SiteRules* rules = nullptr;
    Text urlPrefix;
    if (source == Gbk("笔趣阁")) {
        rules = &kSiteA;
        urlPrefix = env.sites.biquge + "/";
    } else if (source == Gbk("乐文")) {
        rules = &kSiteB;
        urlPrefix = url;
    } else {
        return ChaptersOutcome::kDone;
    }
    if (stop.stop_requested()) {
        return ChaptersOutcome::kStopped;
    }
    StopGuardedSink sink(windowSink, stop);
    const bool showChapters = ShowChapters(env);
    const ChapterList chapters = ReadChapterList(*rules, FetchPage(*rules, url, stop), urlPrefix);
    // A title without a link has no page to read; it and the titles after it are left out.
    const int count = static_cast<int>(std::min(chapters.urls.size(), chapters.titles.size()));
    sink.ChapterProgress(0, count);

    for (int i = 0; i < count; ++i) {
        if (stop.stop_requested()) {
            return ChaptersOutcome::kStopped;
        }
        const Text& title = chapters.titles[static_cast<std::size_t>(i)];
        const Text text =
            TextBetween(FetchPage(*rules, chapters.urls[static_cast<std::size_t>(i)], stop),
                        rules->textStart, rules->textEnd);
        // A request abandoned by the stop gives a cut-off page: its record is never written.
        if (stop.stop_requested()) {
            return ChaptersOutcome::kStopped;
        }
        if (!file.Write(ChapterRecord(title, CleanChapterText(text, rules->removeScriptCalls)))) {
            return ChaptersOutcome::kWriteFailed;
        }
        if (showChapters) {
            sink.AppendLog(Gbk("章节：") + title + Gbk(" 下载完成\r\n"));
        }
        sink.ChapterProgress(i + 1, count);
    }
    return stop.stop_requested() ? ChaptersOutcome::kStopped : ChaptersOutcome::kDone;
}

}  // namespace vazoz
