// Both sites' book pages cut into cover address and synopsis: each a piece of the page without
// its end marker; site B's synopsis loses its first twenty indents and breaks.
#include "fuzz/fuzz_check.h"
#include "sites/biquge/biquge_pages.h"
#include "sites/lewen/lewen_pages.h"
#include "text/text_between.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vazoz::Text page =
        vazoz::ToText(std::string_view(reinterpret_cast<const char*>(data), size));
    const vazoz::BookPage a = vazoz::SiteABookPage(page);
    VAZOZ_FUZZ_CHECK(page.find(a.coverUrl) != vazoz::Text::npos);
    VAZOZ_FUZZ_CHECK(page.find(a.synopsis) != vazoz::Text::npos);
    VAZOZ_FUZZ_CHECK(vazoz::Find(a.coverUrl, "\"") == -1);

    const vazoz::BookPage b = vazoz::SiteBBookPage(page);
    VAZOZ_FUZZ_CHECK(page.find(b.coverUrl) != vazoz::Text::npos);
    VAZOZ_FUZZ_CHECK(vazoz::Find(b.coverUrl, "\" alt=", 1, true) == -1);
    VAZOZ_FUZZ_CHECK(b.synopsis.size() <= page.size());

    const vazoz::Text host = vazoz::NovelHost(page);
    VAZOZ_FUZZ_CHECK(vazoz::Find(host, "/") == -1);
    vazoz::IsSiteBNotFoundPage(page);
    return 0;
}
