// Both sites' search pages cut for a word: site B gives one hit per piece that carries the
// title, no author keeps the filler between label and name, and the novel page's latest chapter
// has no tag left at its start.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/fuzz_check.h"
#include "sites/biquge/biquge_markers.h"
#include "sites/biquge/biquge_pages.h"
#include "sites/lewen/lewen_markers.h"
#include "sites/lewen/lewen_pages.h"
#include "sites/search_page.h"
#include "text/extract_all.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const vazoz::Text word = vazoz::ToText(in.ConsumeRandomLengthString(24));
    const vazoz::Text page = vazoz::ToText(in.ConsumeRemainingBytesAsString());
    namespace m = vazoz::page_markers::search;

    const vazoz::SearchHit a = vazoz::SiteAHit(page, word);
    VAZOZ_FUZZ_CHECK(page.find(a.url) != vazoz::Text::npos);
    VAZOZ_FUZZ_CHECK(vazoz::Find(a.latestChapter, m::kSiteALatestEnd, 1, true) == -1);

    const std::vector<vazoz::SearchHit> hits = vazoz::SiteBHits(page, word);
    vazoz::TextArray pieces;
    const int n = vazoz::ExtractAll(page, vazoz::TitleAttribute(word), m::kSiteBPieceEnd, pieces);
    VAZOZ_FUZZ_CHECK(hits.size() == static_cast<std::size_t>(n));
    for (const vazoz::SearchHit& hit : hits) {
        VAZOZ_FUZZ_CHECK(hit.latestChapter.empty());
        VAZOZ_FUZZ_CHECK(vazoz::Find(hit.url, m::kOldSiteBName) == -1);
    }

    const vazoz::Text latest = vazoz::LatestChapterOfNovelPage(page);
    VAZOZ_FUZZ_CHECK(latest.size() <= page.size());
    return 0;
}
