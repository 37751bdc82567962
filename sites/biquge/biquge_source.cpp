#include "sites/biquge/biquge_source.h"

#include <utility>

#include "net/encoding.h"
#include "sites/biquge/biquge_markers.h"
#include "sites/biquge/biquge_pages.h"
#include "sites/chapter_page.h"
#include "sites/search_page.h"
#include "sites/site_fetch.h"

namespace vazoz {
namespace {

namespace markers = chapter_markers;

const ChapterPageMarkers kChapterPages{
    markers::kSiteAListStart, markers::kSiteAListEnd,    markers::kSiteALinkStart,
    markers::kSiteALinkEnd,   markers::kSiteATitleStart, markers::kSiteATitleEnd,
    markers::kSiteATextStart, markers::kSiteATextEnd,    true,
};

class Biquge final : public BookSource {
  public:
    const Text& Name() const override { return Gbk("笔趣阁"); }
    std::string_view SettingsKey() const override { return kBiqugeHostKey.key; }
    const Text& Host(const SiteSettings& sites) const override { return sites.Of(kBiqugeHostKey); }

    // The search page comes as UTF-8 from the search service; it holds at most one row.
    Expected<SearchHits, SearchFailure> Search(std::string_view word, const SiteSettings& sites,
                                               StopToken stop) const override {
        const Text url = SiteASearchUrl(sites, word);
        PageFetcher fetcher;
        const PageResult fetched = FetchPlainPage(fetcher, url, stop);
        if (std::optional<SiteFailure> failure = SiteFailureOf(url, fetched)) {
            return Unexpected(*std::move(failure));
        }
        const Text page = Utf8ToGbk(fetched.body);
        SearchHits found;
        found.holdsTitle = Find(page, TitleAttribute(word)) != -1;
        if (found.holdsTitle) {
            SearchHit hit = SiteAHit(page, word);
            hit.title = Text(word);
            hit.source = this;
            found.hits.push_back(std::move(hit));
        }
        return found;
    }

    Expected<BookDetails, SiteFailure> Details(const Text& url, PageFetcher& fetcher,
                                               StopToken stop) const override {
        const PageResult fetched = FetchPlainPage(fetcher, url, stop);
        if (std::optional<SiteFailure> failure = SiteFailureOf(url, fetched)) {
            return Unexpected(*std::move(failure));
        }
        BookDetails book;
        if (!fetched.Arrived()) {
            return book;
        }
        const BookPage page = SiteABookPage(Utf8ToGbk(fetched.body));
        book.cover = FetchCover(fetcher, page.coverUrl, stop);
        book.synopsis = page.synopsis;
        return book;
    }

    // The links are paths on the site's host.
    Expected<vazoz::ChapterList, PageFault> ChapterList(PageFetcher& fetcher, const Text& novelUrl,
                                                        const SiteSettings& sites, NovelVariables&,
                                                        StopToken stop) const override {
        return FetchMarkedChapterList(kChapterPages, fetcher, novelUrl, PageForm::kText,
                                      sites.Of(kBiqugeHostKey) + "/", std::move(stop));
    }

    Expected<Text, PageFault> ChapterText(PageFetcher& fetcher, const Text& url, const Text&,
                                          NovelVariables&, StopToken stop) const override {
        return FetchMarkedChapter(kChapterPages, fetcher, url, PageForm::kText, std::move(stop));
    }
};

}  // namespace

const BookSource& BiqugeSource() {
    static const Biquge source;
    return source;
}

Text SiteASearchUrl(const SiteSettings& sites, std::string_view word) {
    return "http://" + sites.Of(kBiqugeSearchKey) + SearchQuery(word, "16829369641378287696");
}

}  // namespace vazoz
