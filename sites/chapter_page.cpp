#include "sites/chapter_page.h"

#include <algorithm>

#include "sites/chapter_text.h"
#include "text/extract_all.h"
#include "text/text_between.h"

namespace vazoz {
namespace {

// True when `page` has `start` and, after it, `end` (letters compared as TextBetween does).
bool HasSpan(const Text& page, const Text& start, const Text& end) {
    const int at = Find(page, start, 1, true);
    return at != -1 && Find(page, end, at + static_cast<int>(start.size()), true) != -1;
}

}  // namespace

Expected<ChapterList, MissingMarkers> CutChapterList(const ChapterPageMarkers& markers,
                                                     const Text& page, const Text& linkPrefix) {
    if (!HasSpan(page, markers.listStart, markers.listEnd)) {
        return Unexpected(MissingMarkers{});
    }
    const Text list = TextBetween(page, markers.listStart, markers.listEnd);
    ChapterList chapters;
    ExtractAll(list, markers.linkStart, markers.linkEnd, chapters.urls, linkPrefix);
    ExtractAll(list, markers.titleStart, markers.titleEnd, chapters.titles);
    // A title without a link has no page to read; it and the titles after it are left out.
    const std::size_t count = std::min(chapters.urls.size(), chapters.titles.size());
    chapters.urls.resize(count);
    chapters.titles.resize(count);
    return chapters;
}

Expected<Text, MissingMarkers> CutChapter(const ChapterPageMarkers& markers, const Text& page) {
    if (!HasSpan(page, markers.textStart, markers.textEnd)) {
        return Unexpected(MissingMarkers{});
    }
    return CleanChapterText(TextBetween(page, markers.textStart, markers.textEnd),
                            markers.removeScriptCalls);
}

}  // namespace vazoz
