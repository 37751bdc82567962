#include "testsites/router.h"

#include <charconv>

#include "net/encoding.h"
#include "testsites/covers.h"

namespace vazoz::testsites {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

Reply NotFound() {
    return Page(404, Charset::Gbk, NotFoundPage());
}

Reply Picture(const NovelData& novel) {
    Reply reply;
    reply.charset = Charset::Binary;
    reply.contentType = novel.cover == CoverKind::Png ? "image/png" : "image/jpeg";
    reply.body = CoverBytes(novel);
    return reply;
}

// "<novel path><n>.html": chapter n of a novel of either site.
Reply Chapter(const PageContext& context, std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const NovelData* novel = context.catalogue.ByPath(path.substr(0, slash + 1));
    if (novel == nullptr) {
        return NotFound();
    }
    const std::string_view file = path.substr(slash + 1);
    const int page = NumberOf(file.substr(0, file.size() - 5));
    const int number = page < 0 ? -1 : page - novel->firstChapterPage + 1;
    if (number < 1 || number > novel->chapterCount) {
        return NotFound();
    }
    return novel->site == Site::A
               ? Page(200, Charset::Utf8, SiteAChapterPage(context, *novel, number))
               : Page(200, Charset::Gbk, SiteBChapterPage(context, *novel, number));
}

}  // namespace

int NumberOf(std::string_view digits) {
    int value = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() && !digits.empty() ? value
                                                                                           : -1;
}

Reply Page(int status, Charset charset, const std::string& utf8Html) {
    Reply reply;
    reply.status = status;
    reply.charset = charset;
    if (charset == Charset::Gbk) {
        reply.contentType = "text/html; charset=gbk";
        reply.body = Utf8ToGbk(utf8Html);
    } else {
        reply.contentType = "text/html; charset=utf-8";
        reply.body = utf8Html;
    }
    return reply;
}

std::string CoverBytes(const NovelData& novel) {
    switch (novel.cover) {
        case CoverKind::Jpeg:
            return JpegCover("cover of novel " + std::to_string(novel.index));
        case CoverKind::Png:
            return PngCover(static_cast<unsigned>(novel.index));
        case CoverKind::None:
            break;
    }
    return {};
}

Reply Route(const PageContext& context, const RouteRequest& request,
            std::string_view updateRecord) {
    const std::string_view path = request.path;
    if (path == "/") {
        return Page(200, Charset::Utf8, HomePage(context));
    }
    if (path == kConnectCheckPath) {
        return Page(200, Charset::Utf8, ConnectCheckPage());
    }
    if (path == kUpdatePath) {
        return Page(200, Charset::Utf8, UpdatePage(updateRecord));
    }
    if (path == "/cse/search") {
        if (request.searchId != kSiteASearchId && request.searchId != kSiteBSearchId) {
            return NotFound();
        }
        const Site site = request.searchId == kSiteASearchId ? Site::A : Site::B;
        return Page(200, Charset::Utf8, SearchPage(context, site, GbkToUtf8(request.searchWord)));
    }
    if (StartsWith(path, "/topallvisit/") && EndsWith(path, ".html")) {
        const int page = NumberOf(path.substr(13, path.size() - 13 - 5));
        if (page == 1 || (page > 1 && page <= context.catalogue.RankingPages())) {
            return Page(200, Charset::Gbk, RankingPage(context, page));
        }
        return NotFound();
    }
    if (const NovelData* novel = context.catalogue.ByCover(path)) {
        return Picture(*novel);
    }
    if (StartsWith(path, "/book/")) {
        const NovelData* novel = context.catalogue.ByBookPage(path);
        return novel ? Page(200, Charset::Gbk, SiteBBookPage(context, *novel)) : NotFound();
    }
    if (EndsWith(path, "/")) {
        const NovelData* novel = context.catalogue.ByPath(path);
        if (novel == nullptr) {
            return NotFound();
        }
        return novel->site == Site::A ? Page(200, Charset::Utf8, SiteABookPage(context, *novel))
                                      : Page(200, Charset::Gbk, SiteBNovelPage(context, *novel));
    }
    if (EndsWith(path, ".html")) {
        return Chapter(context, path);
    }
    return NotFound();
}

}  // namespace vazoz::testsites
