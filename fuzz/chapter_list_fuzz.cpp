// The chapter-list cutting of both sites on a whole page, with the download's own markers: the
// list is a piece of the page, every link carries the site's prefix, and neither a link nor a
// title holds its end marker.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/fuzz_check.h"
#include "sites/biquge/biquge_markers.h"
#include "sites/lewen/lewen_markers.h"
#include "text/extract_all.h"
#include "text/text_between.h"

namespace {

namespace markers = vazoz::chapter_markers;

void CheckList(const vazoz::Text& page, const vazoz::Text& listStart, const vazoz::Text& listEnd,
               const vazoz::Text& linkStart, const vazoz::Text& linkEnd,
               const vazoz::Text& titleStart, const vazoz::Text& titleEnd,
               const vazoz::Text& prefix) {
    const vazoz::Text list = vazoz::TextBetween(page, listStart, listEnd);
    VAZOZ_FUZZ_CHECK(page.find(list) != vazoz::Text::npos);
    vazoz::TextArray urls, titles;
    const int links = vazoz::ExtractAll(list, linkStart, linkEnd, urls, prefix);
    const int named = vazoz::ExtractAll(list, titleStart, titleEnd, titles);
    VAZOZ_FUZZ_CHECK(links == static_cast<int>(urls.size()));
    VAZOZ_FUZZ_CHECK(named == static_cast<int>(titles.size()));
    for (const vazoz::Text& url : urls) {
        VAZOZ_FUZZ_CHECK(url.compare(0, prefix.size(), prefix) == 0);
        const vazoz::Text link = url.substr(prefix.size());
        VAZOZ_FUZZ_CHECK(vazoz::Find(link, linkEnd, 1, true) == -1);
        VAZOZ_FUZZ_CHECK(list.find(link) != vazoz::Text::npos);
    }
    for (const vazoz::Text& title : titles) {
        VAZOZ_FUZZ_CHECK(vazoz::Find(title, titleEnd, 1, true) == -1);
        VAZOZ_FUZZ_CHECK(list.find(title) != vazoz::Text::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vazoz::Text page =
        vazoz::ToText(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckList(page, markers::kSiteAListStart, markers::kSiteAListEnd, markers::kSiteALinkStart,
              markers::kSiteALinkEnd, markers::kSiteATitleStart, markers::kSiteATitleEnd,
              "http://127.0.0.1/");
    CheckList(page, markers::kSiteBListStart, markers::kSiteBListEnd, markers::kSiteBLinkStart,
              markers::kSiteBLinkEnd, markers::kSiteBTitleStart, markers::kSiteBTitleEnd,
              "http://127.0.0.1/45xs/1/1001/");
    return 0;
}
