#include "sites/chapter_page.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "sites/chapter_text.h"
#include "text/extract_all.h"

namespace vazoz {
namespace {

// What TextBetween cuts out of `page` (letters compared regardless of case; the markers of
// these pages hold no quote marker), or nothing when `page` lacks `start` or, after it, `end`:
// each marker is looked for once, though every chapter page is cut.
std::optional<Text> Between(const Text& page, const Text& start, const Text& end) {
    const int at = Find(page, start, 1, true);
    if (at == -1) {
        return std::nullopt;
    }
    const int after = at + static_cast<int>(start.size());
    const int until = Find(page, end, after, true);
    if (until == -1) {
        return std::nullopt;
    }
    return Middle(page, after, until - after);
}

}  // namespace

Expected<ChapterList, PageFault> FetchMarkedChapterList(const ChapterPageMarkers& markers,
                                                        PageFetcher& fetcher, const Text& url,
                                                        PageForm form, const Text& linkPrefix,
                                                        StopToken stop) {
    const PageResult page = fetcher.Fetch(url, form, std::move(stop));
    if (!page.Arrived()) {
        return Unexpected(PageFaultOf(page));
    }
    const std::optional<Text> list = Between(page.body, markers.listStart, markers.listEnd);
    if (!list) {
        return Unexpected(MissingMarkers());
    }
    ChapterList chapters;
    ExtractAll(*list, markers.linkStart, markers.linkEnd, chapters.urls, linkPrefix);
    ExtractAll(*list, markers.titleStart, markers.titleEnd, chapters.titles);
    // A title without a link has no page to read; it and the titles after it are left out.
    const std::size_t count = std::min(chapters.urls.size(), chapters.titles.size());
    chapters.urls.resize(count);
    chapters.titles.resize(count);
    return chapters;
}

Expected<Text, PageFault> FetchMarkedChapter(const ChapterPageMarkers& markers,
                                             PageFetcher& fetcher, const Text& url, PageForm form,
                                             StopToken stop) {
    const PageResult page = fetcher.Fetch(url, form, std::move(stop));
    if (!page.Arrived()) {
        return Unexpected(PageFaultOf(page));
    }
    const std::optional<Text> text = Between(page.body, markers.textStart, markers.textEnd);
    if (!text) {
        return Unexpected(MissingMarkers());
    }
    return CleanChapterText(*text, markers.removeScriptCalls);
}

}  // namespace vazoz
