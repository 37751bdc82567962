#include "catalogue/novel_details.h"

#include <array>

#include "catalogue/details_page.h"
#include "catalogue/site_names.h"
#include "net/encoding.h"
#include "net/http.h"
#include "net/simple_fetch.h"

namespace vazoz {
namespace {

// Site B book pages are named by the last six bytes of the novel's address.
constexpr int kBookIdBytes = 6;

Bytes FetchCover(std::string_view url, const StopToken& stop) {
    HttpOptions options;
    options.stop = stop;
    options.bodyLimit = kCoverBodyLimit;
    return HttpRequestBytes(url, options);
}

struct FetchedBook {
    Bytes cover;
    bool coverNotFound = false;
    Text synopsis;
    std::optional<SiteFailure> failure;  // of the book page
};

FetchedBook FetchSiteA(const Text& url, const StopToken& stop) {
    const PageResult fetched = SimpleFetchPage(url, stop);
    FetchedBook book;
    book.failure = SiteFailureOf(url, fetched);
    if (!fetched.Arrived()) {
        return book;
    }
    const BookPage page = SiteABookPage(Utf8ToGbk(fetched.body));
    book.cover = FetchCover(page.coverUrl, stop);
    book.synopsis = page.synopsis;
    return book;
}

FetchedBook FetchSiteB(const Text& url, const Text& host, const StopToken& stop) {
    const Text bookPage = "http://" + host + "/book/" + Right(url, kBookIdBytes) + "/index.html";
    const PageResult fetched = SimpleFetchPage(bookPage, stop);
    FetchedBook book;
    book.failure = SiteFailureOf(bookPage, fetched);
    if (!fetched.Arrived()) {
        return book;
    }
    const BookPage page = SiteBBookPage(fetched.body);
    book.cover = FetchCover(page.coverUrl, stop);
    // The site answers a missing cover with its not-found page, which only a text fetch shows.
    book.coverNotFound = IsSiteBNotFoundPage(SimpleFetch(page.coverUrl, stop));
    book.synopsis = page.synopsis;
    return book;
}

bool StartsWith(const Bytes& bytes, std::string_view magic) {
    return std::string_view(bytes.raw).substr(0, magic.size()) == magic;
}

}  // namespace

NovelDetails FetchNovelDetails(const ResultRow& row, StopToken stop) {
    const Text host = NovelHost(row.url);
    FetchedBook book;
    if (row.source == SiteAName()) {
        book = FetchSiteA(row.url, stop);
    } else if (row.source == SiteBName()) {
        book = FetchSiteB(row.url, host, stop);
    }
    NovelDetails details;
    details.title = row.title;
    details.author = row.author;
    details.sourceLabel = Gbk("来源：") + host;
    details.synopsis = std::move(book.synopsis);
    details.coverMissing = book.coverNotFound || !LooksLikePicture(book.cover);
    details.cover = std::move(book.cover);
    details.failure = std::move(book.failure);
    return details;
}

bool LooksLikePicture(const Bytes& bytes) {
    using namespace std::string_view_literals;
    // JPEG, PNG, GIF (two versions), BMP, icon, cursor.
    static constexpr std::array kMagic = {
        "\xFF\xD8\xFF"sv, "\x89PNG\r\n\x1A\n"sv, "GIF87a"sv,   "GIF89a"sv,
        "BM"sv,           "\0\0\1\0"sv,          "\0\0\2\0"sv,
    };
    for (std::string_view magic : kMagic) {
        if (StartsWith(bytes, magic)) {
            return true;
        }
    }
    return false;
}

}  // namespace vazoz
