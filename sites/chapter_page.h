// Cutting a chapter list page and a chapter page with a site's fixed texts: how the program's
// own sites read their chapters.
#pragma once

#include "sites/book_source.h"

namespace vazoz {

struct ChapterPageMarkers {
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

// The list between the list markers on the page at `url`, every link with `linkPrefix` in
// front; a page fault when the page did not arrive or lacks the start marker or, after it, the
// end marker (a page cut short: asking again helps). An empty list when it has both and no link.
Expected<ChapterList, PageFault> FetchMarkedChapterList(const ChapterPageMarkers& markers,
                                                        PageFetcher& fetcher, const Text& url,
                                                        PageForm form, const Text& linkPrefix,
                                                        StopToken stop);
// The text between the text markers on the page at `url`, cleaned; a page fault as above.
Expected<Text, PageFault> FetchMarkedChapter(const ChapterPageMarkers& markers,
                                             PageFetcher& fetcher, const Text& url, PageForm form,
                                             StopToken stop);

}  // namespace vazoz
