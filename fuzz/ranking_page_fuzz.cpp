// A whole ranking page cut into rows: one row per title, each value a piece of the page without
// the quote or tag that ends it, and the page count a plain number.
#include "fuzz/fuzz_check.h"
#include "sites/ranking/ranking_page.h"
#include "text/text_between.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vazoz::Text page =
        vazoz::ToText(std::string_view(reinterpret_cast<const char*>(data), size));
    vazoz::RankingPageCount(page);
    const std::vector<vazoz::RankingRow> rows = vazoz::RankingRows(page);
    VAZOZ_FUZZ_CHECK(rows.size() <= page.size());
    for (const vazoz::RankingRow& row : rows) {
        VAZOZ_FUZZ_CHECK(page.find(row.title) != vazoz::Text::npos);
        VAZOZ_FUZZ_CHECK(page.find(row.link) != vazoz::Text::npos);
        VAZOZ_FUZZ_CHECK(vazoz::Find(row.title, "\"") == -1);
        VAZOZ_FUZZ_CHECK(vazoz::Find(row.link, "\"") == -1);
        VAZOZ_FUZZ_CHECK(vazoz::Find(row.author, "<") == -1);
        VAZOZ_FUZZ_CHECK(vazoz::Find(row.latestChapter, "<") == -1);
        VAZOZ_FUZZ_CHECK(row.hasTexts || (row.author.empty() && row.latestChapter.empty()));
    }
    return 0;
}
