#include "catalogue/details_page.h"

#include "net/encoding.h"
#include "sites/biquge/biquge_markers.h"
#include "sites/lewen/lewen_markers.h"
#include "text/text_between.h"

namespace vazoz {
namespace {

constexpr std::string_view kHostStart = "http://";
constexpr std::string_view kHostEnd = "/";
namespace m = page_markers::details;

// The synopsis cleaning stops after this many replacements of each kind.
constexpr int kSynopsisReplacements = 20;

}  // namespace

Text NovelHost(std::string_view url) {
    return TextBetween(url, kHostStart, kHostEnd);
}

BookPage SiteABookPage(std::string_view page) {
    BookPage book;
    book.coverUrl = TextBetween(page, m::kSiteACoverStart, m::kSiteACoverEnd);
    book.synopsis = TextBetween(page, m::kSiteASynopsisStart, m::kSiteASynopsisEnd);
    return book;
}

BookPage SiteBBookPage(std::string_view page) {
    BookPage book;
    book.coverUrl = TextBetween(page, m::kSiteBCoverStart, m::kSiteBCoverEnd);
    const Text synopsis = Replace(TextBetween(page, m::kSiteBSynopsisStart, m::kSiteBSynopsisEnd),
                                  m::kIndent, {}, 1, kSynopsisReplacements);
    book.synopsis = Replace(synopsis, m::kBreak, "\r\n", 1, kSynopsisReplacements);
    return book;
}

bool IsSiteBNotFoundPage(std::string_view page) {
    return Find(page, Gbk(m::kSiteBNotFound)) != -1;
}

}  // namespace vazoz
