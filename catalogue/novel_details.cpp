#include "catalogue/novel_details.h"

#include <array>

#include "catalogue/built_in_sources.h"
#include "net/encoding.h"
#include "sites/details_page.h"
#include "sites/registry.h"

namespace vazoz {
namespace {

bool StartsWith(const Bytes& bytes, std::string_view magic) {
    return std::string_view(bytes.raw).substr(0, magic.size()) == magic;
}

}  // namespace

NovelDetails FetchNovelDetails(const ResultRow& row, StopToken stop) {
    PageFetcher fetcher;
    return FetchNovelDetails(row, fetcher, std::move(stop));
}

NovelDetails FetchNovelDetails(const ResultRow& row, PageFetcher& fetcher, StopToken stop) {
    NovelDetails details;
    details.title = row.title;
    details.author = row.author;
    details.sourceLabel = Gbk("来源：") + NovelHost(row.url);
    BookDetails book;
    // A row of a site the program does not know has nothing to fetch.
    if (const SourceRef source = SourceFor(row.source)) {
        // A rule source's row is named by its source, whose sites may share one host, and
        // says whose book it is as the built-in sites' search rows do.
        if (!IsBuiltInName(GbkToUtf8(row.source))) {
            details.sourceLabel = Gbk("来源：") + row.source;
            if (!row.author.starts_with(Gbk("作者："))) {
                details.author = Gbk("作者：") + row.author;
            }
        }
        Expected<BookDetails, SiteFailure> fetched =
            source->Details(row.url, fetcher, std::move(stop));
        if (fetched) {
            book = *std::move(fetched);
        } else {
            details.failure = fetched.error();
        }
    }
    details.synopsis = std::move(book.synopsis);
    details.coverMissing = book.coverNotFound || !LooksLikePicture(book.cover);
    details.cover = std::move(book.cover);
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
