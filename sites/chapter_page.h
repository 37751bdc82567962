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

// The list between the list markers, every link with `linkPrefix` in front; missing markers when
// the page lacks the start marker or, after it, the end marker.
Expected<ChapterList, MissingMarkers> CutChapterList(const ChapterPageMarkers& markers,
                                                     const Text& page, const Text& linkPrefix);
// The text between the text markers, cleaned.
Expected<Text, MissingMarkers> CutChapter(const ChapterPageMarkers& markers, const Text& page);

}  // namespace vazoz
