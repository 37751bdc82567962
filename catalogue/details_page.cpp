#include "catalogue/details_page.h"

#include "net/encoding.h"
#include "text/text_between.h"

namespace vazoz {
namespace {

constexpr std::string_view kHostStart = "http://";
constexpr std::string_view kHostEnd = "/";
constexpr std::string_view kSiteACoverStart = "<meta property=\"og:image\" content=\"";
constexpr std::string_view kSiteACoverEnd = "\"";
constexpr std::string_view kSiteASynopsisStart = "<meta property=\"og:description\" content=\"";
constexpr std::string_view kSiteASynopsisEnd = "\"/>";
constexpr std::string_view kSiteBCoverStart = "<div class=\"pic\">\r\n\t\t\t\t\t\t<img src=\"";
constexpr std::string_view kSiteBCoverEnd = "\" alt=";
constexpr std::string_view kSiteBSynopsisStart = "<div class=\"intro\" style=\"text-indent:2em;\">";
constexpr std::string_view kSiteBSynopsisEnd = "</div> ";

// Site B answers a missing address with an ordinary page holding this sentence.
constexpr std::string_view kSiteBNotFound = "对不起，你访问的页面可能不存在，你可以点击返回首页";

// The synopsis cleaning stops after this many replacements of each kind.
constexpr int kSynopsisReplacements = 20;
constexpr std::string_view kIndent = "&nbsp;&nbsp;&nbsp;&nbsp;";
constexpr std::string_view kBreak = "<br />";

}  // namespace

Text NovelHost(std::string_view url) {
    return TextBetween(url, kHostStart, kHostEnd);
}

BookPage SiteABookPage(std::string_view page) {
    BookPage book;
    book.coverUrl = TextBetween(page, kSiteACoverStart, kSiteACoverEnd);
    book.synopsis = TextBetween(page, kSiteASynopsisStart, kSiteASynopsisEnd);
    return book;
}

BookPage SiteBBookPage(std::string_view page) {
    BookPage book;
    book.coverUrl = TextBetween(page, kSiteBCoverStart, kSiteBCoverEnd);
    const Text synopsis = Replace(TextBetween(page, kSiteBSynopsisStart, kSiteBSynopsisEnd),
                                  kIndent, {}, 1, kSynopsisReplacements);
    book.synopsis = Replace(synopsis, kBreak, "\r\n", 1, kSynopsisReplacements);
    return book;
}

bool IsSiteBNotFoundPage(std::string_view page) {
    return Find(page, Gbk(kSiteBNotFound)) != -1;
}

}  // namespace vazoz
