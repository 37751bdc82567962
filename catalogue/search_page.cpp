#include "catalogue/search_page.h"

#include "catalogue/search_markers.h"
#include "net/encoding.h"
#include "sites/biquge/biquge_markers.h"
#include "sites/lewen/lewen_markers.h"
#include "text/extract_all.h"
#include "text/text_between.h"

namespace vazoz {
namespace {

namespace m = page_markers::search;

Text Author(std::string_view source, std::string_view start, std::string_view end) {
    return Replace(TextBetween(source, start, end), m::kAuthorFiller);
}

}  // namespace

Text TitleAttribute(std::string_view word) {
    return "title=\"" + Text(word) + "\"";
}

SearchHit SiteAHit(std::string_view pageA, std::string_view word) {
    const Text block = TextBetween(pageA, TitleAttribute(word), m::kSiteABlockEnd);
    SearchHit hit;
    hit.author = Author(block, m::kSiteAAuthorStart, m::kSiteAAuthorEnd);
    hit.latestChapter = TextBetween(block, m::kSiteALatestStart, m::kSiteALatestEnd);
    hit.url = TextBetween(pageA, m::kLinkStart, m::kLinkEndBeforeWord + Text(word));
    return hit;
}

std::vector<SearchHit> SiteBHits(std::string_view pageB, std::string_view word) {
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
        hit.author = Author(pieces[i], m::kSiteBAuthorStart, separator);
        if (i < links.size()) {
            hit.url = Replace(links[i], m::kOldSiteBName, m::kNewSiteBName);
        }
        hits.push_back(std::move(hit));
    }
    return hits;
}

Text LatestChapterOfNovelPage(std::string_view page) {
    return RemoveSpan(TextBetween(page, Gbk(m::kLatestChapterLabel), m::kLatestChapterEnd), "<",
                      ">");
}

}  // namespace vazoz
