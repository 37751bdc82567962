#include "sites/biquge/biquge_pages.h"

#include "sites/biquge/biquge_markers.h"
#include "sites/search_markers.h"
#include "sites/search_page.h"
#include "text/text_between.h"

namespace vazoz {

SearchHit SiteAHit(std::string_view pageA, std::string_view word) {
    namespace m = page_markers::search;
    const Text block = TextBetween(pageA, TitleAttribute(word), m::kSiteABlockEnd);
    SearchHit hit;
    hit.author = SearchAuthor(block, m::kSiteAAuthorStart, m::kSiteAAuthorEnd);
    hit.latestChapter = TextBetween(block, m::kSiteALatestStart, m::kSiteALatestEnd);
    hit.url = TextBetween(pageA, m::kLinkStart, m::kLinkEndBeforeWord + Text(word));
    return hit;
}

BookPage SiteABookPage(std::string_view page) {
    namespace m = page_markers::details;
    BookPage book;
    book.coverUrl = TextBetween(page, m::kSiteACoverStart, m::kSiteACoverEnd);
    book.synopsis = TextBetween(page, m::kSiteASynopsisStart, m::kSiteASynopsisEnd);
    return book;
}

}  // namespace vazoz
