#include "sites/lewen/lewen_source.h"

#include <utility>

#include "net/encoding.h"
#include "sites/chapter_page.h"
#include "sites/lewen/lewen_markers.h"
#include "sites/lewen/lewen_pages.h"
#include "sites/search_page.h"
#include "sites/site_fetch.h"

namespace vazoz {
namespace {

namespace markers = chapter_markers;

// Book pages are named by the last six bytes of the novel's address.
constexpr int kBookIdBytes = 6;

const ChapterPageMarkers kChapterPages{
    markers::kSiteBListStart, markers::kSiteBListEnd,    markers::kSiteBLinkStart,
    markers::kSiteBLinkEnd,   markers::kSiteBTitleStart, markers::kSiteBTitleEnd,
    markers::kSiteBTextStart, markers::kSiteBTextEnd,    false,
};

class Lewen final : public BookSource {
  public:
    const Text& Name() const override { return Gbk("乐文"); }
    std::string_view SettingsKey() const override { return kLewenSearchKey.key; }
    const Text& Host(const SiteSettings& sites) const override { return sites.Of(kLewenSearchKey); }

    Expected<SearchHits, SearchFailure> Search(std::string_view word, const SiteSettings& sites,
                                               StopToken stop) const override {
        const Text url = SiteBSearchUrl(sites, word);
        const PageResult fetched = PageFetcher().Fetch(url, PageForm::kText, std::move(stop));
        if (std::optional<SiteFailure> failure = SiteFailureOf(url, fetched)) {
            return Unexpected(*std::move(failure));
        }
        SearchHits found;
        found.holdsTitle = Find(fetched.body, TitleAttribute(word)) != -1;
        found.hits = SiteBHits(fetched.body, word);
        for (SearchHit& hit : found.hits) {
            hit.title = Text(word);
            hit.source = this;
        }
        return found;
    }

    // Empty when the hit has no address or the novel's page lacks the label.
    Expected<Text, SiteFailure> LatestChapter(const SearchHit& hit, StopToken stop) const override {
        if (hit.url.empty()) {
            return Text();
        }
        PageFetcher fetcher;
        const PageResult fetched = FetchPlainPage(fetcher, hit.url, stop);
        if (std::optional<SiteFailure> failure = SiteFailureOf(hit.url, fetched)) {
            return Unexpected(*std::move(failure));
        }
        return LatestChapterOfNovelPage(fetched.body);
    }

    Expected<BookDetails, SiteFailure> Details(const Text& url, PageFetcher& fetcher,
                                               StopToken stop) const override {
        const Text bookPage =
            "http://" + NovelHost(url) + "/book/" + Right(url, kBookIdBytes) + "/index.html";
        const PageResult fetched = FetchPlainPage(fetcher, bookPage, stop);
        if (std::optional<SiteFailure> failure = SiteFailureOf(bookPage, fetched)) {
            return Unexpected(*std::move(failure));
        }
        BookDetails book;
        if (!fetched.Arrived()) {
            return book;
        }
        const BookPage page = SiteBBookPage(fetched.body);
        book.cover = FetchCover(fetcher, page.coverUrl, stop);
        // The site answers a missing cover with its not-found page, which only a text fetch shows.
        book.coverNotFound = IsSiteBNotFoundPage(FetchPlainAnswer(fetcher, page.coverUrl, stop));
        book.synopsis = page.synopsis;
        return book;
    }

    // The links are relative to the novel's address.
    Expected<vazoz::ChapterList, PageFault> ChapterList(PageFetcher& fetcher, const Text& novelUrl,
                                                        const SiteSettings&, NovelVariables&,
                                                        StopToken stop) const override {
        return FetchMarkedChapterList(kChapterPages, fetcher, novelUrl, PageForm::kBytes, novelUrl,
                                      std::move(stop));
    }

    Expected<Text, PageFault> ChapterText(PageFetcher& fetcher, const Text& url, const Text&,
                                          NovelVariables&, StopToken stop) const override {
        return FetchMarkedChapter(kChapterPages, fetcher, url, PageForm::kBytes, std::move(stop));
    }
};

}  // namespace

const BookSource& LewenSource() {
    static const Lewen source;
    return source;
}

Text SiteBSearchUrl(const SiteSettings& sites, std::string_view word) {
    return sites.Of(kLewenSearchKey) + SearchQuery(word, "10812830194541318453");
}

}  // namespace vazoz
