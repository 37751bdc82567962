#include "sites/book_source.h"

#include "net/encoding.h"

namespace vazoz {

Expected<Text, SiteFailure> BookSource::LatestChapter(const SearchHit& hit, StopToken) const {
    return hit.latestChapter;
}

bool BookSource::Searches(std::string_view word) const {
    return GbkOnly(word) == word;
}

const Text& BookSource::SourceUrl() const {
    static const Text none;
    return none;
}

PageResult BookSource::FetchChapterListPage(PageFetcher& fetcher, const Text& novelUrl,
                                            StopToken stop) const {
    return fetcher.Fetch(novelUrl, PagesForm(), std::move(stop));
}

PageResult BookSource::FetchChapterPage(PageFetcher& fetcher, const Text& url, const Text&,
                                        StopToken stop) const {
    return fetcher.Fetch(url, PagesForm(), std::move(stop));
}

}  // namespace vazoz
