#include "sites/lewen/lewen_pages.h"

#include "net/encoding.h"
#include "sites/lewen/lewen_markers.h"
#include "sites/search_markers.h"
#include "sites/search_page.h"
#include "text/extract_all.h"
#include "text/text_between.h"

namespace vazoz {
namespace {

// The synopsis cleaning stops after this many replacements of each kind.
constexpr int kSynopsisReplacements = 20;

}  // namespace

std::vector<SearchHit> SiteBHits(std::string_view pageB, std::string_view word) {
    namespace m = page_markers::search;
    const Text& separator = Gbk(m::kPieceSeparator);
    TextArray pieces, links;
    const int n = ExtractAll(pageB, TitleAttribute(word), m::kSiteBPieceEnd, pieces, {}, separator);
    if (n == 0) {
        return {};
    }
    ExtractAll(pageB, m::kLinkStart, m::kLinkEndBeforeWord + Text(word) + "\"", links);
    std::vector<SearchHit> hits;
    hits.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SearchHit hit;
        hit.author = SearchAuthor(pieces[i], m::kSiteBAuthorStart, separator);
        if (i < links.size()) {
            hit.url = Replace(links[i], m::kOldSiteBName, m::kNewSiteBName);
        }
        hit.latestChapterOnNovelPage = true;
        hits.push_back(std::move(hit));
    }
    return hits;
}

Text LatestChapterOfNovelPage(std::string_view page) {
    namespace m = page_markers::search;
    return RemoveSpan(TextBetween(page, Gbk(m::kLatestChapterLabel), m::kLatestChapterEnd), "<",
                      ">");
}

BookPage SiteBBookPage(std::string_view page) {
    namespace m = page_markers::details;
    BookPage book;
    book.coverUrl = TextBetween(page, m::kSiteBCoverStart, m::kSiteBCoverEnd);
    const Text synopsis = Replace(TextBetween(page, m::kSiteBSynopsisStart, m::kSiteBSynopsisEnd),
                                  m::kIndent, {}, 1, kSynopsisReplacements);
    book.synopsis = Replace(synopsis, m::kBreak, "\r\n", 1, kSynopsisReplacements);
    return book;
}

bool IsSiteBNotFoundPage(std::string_view page) {
    return Find(page, Gbk(page_markers::details::kSiteBNotFound)) != -1;
}

}  // namespace vazoz
