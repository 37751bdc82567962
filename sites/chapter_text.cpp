#include "sites/chapter_text.h"

#include "sites/biquge/biquge_markers.h"
#include "sites/chapter_markers.h"

namespace vazoz {

namespace markers = chapter_markers;

Text RemoveTags(std::string_view text) {
    Text kept;
    kept.reserve(text.size());
    int from = 1;  // 1-based start of the text not yet handled; always a character boundary
    for (;;) {
        const int open = Find(text, markers::kTagStart, from);
        if (open == -1) {
            break;
        }
        const int close = Find(text, markers::kTagEnd, open);
        if (close == -1) {
            break;  // a "<" that no ">" follows is no tag
        }
        kept.append(
            text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(open - from)));
        from = close + 1;
    }
    if (static_cast<std::size_t>(from - 1) < text.size()) {
        kept.append(text.substr(static_cast<std::size_t>(from - 1)));
    }
    return kept;
}

Text CleanChapterText(std::string_view text, bool removeScriptCalls) {
    Text cleaned =
        Replace(text, markers::kParagraphIndent, "\r\n", 1, markers::kParagraphIndentLimit);
    if (removeScriptCalls) {
        cleaned = Replace(cleaned, markers::kSiteAScriptCall);
    }
    return RemoveTags(cleaned);
}

}  // namespace vazoz
