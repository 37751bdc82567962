#include "sites/ranking/ranking_page.h"

#include <cstddef>

#include "sites/ranking/ranking_markers.h"
#include "text/extract_all.h"
#include "text/text_between.h"

namespace vazoz {
namespace {

namespace m = page_markers::ranking;

// The 1-based author and latest-chapter positions among a block's texts.
constexpr std::size_t kAuthorText = 1;
constexpr std::size_t kLatestChapterText = 6;

const Text& Nth(const TextArray& list, std::size_t oneBased) {
    static const Text kNone;
    return oneBased >= 1 && oneBased <= list.size() ? list[oneBased - 1] : kNone;
}

}  // namespace

int RankingPageCount(std::string_view firstPage) {
    return ToInteger(TextBetween(firstPage, m::kPageCountStart, m::kPageCountEnd));
}

std::vector<RankingRow> RankingRows(std::string_view page) {
    TextArray links, titles, blocks;
    ExtractAll(page, m::kLinkStart, m::kQuote, links);
    const int n = ExtractAll(page, m::kTitleStart, m::kQuote, titles);
    ExtractAll(page, m::kBlockStart, m::kBlockEnd, blocks);
    std::vector<RankingRow> rows;
    rows.reserve(static_cast<std::size_t>(n));
    for (int j = 1; j <= n; ++j) {
        const auto at = static_cast<std::size_t>(j);
        RankingRow row;
        row.title = Nth(titles, at);
        row.link = Nth(links, at);
        TextArray texts;
        if (ExtractAll(Nth(blocks, at), m::kTextStart, m::kTextEnd, texts) > 0) {
            row.hasTexts = true;
            row.author = Nth(texts, kAuthorText);
            row.latestChapter = Nth(texts, kLatestChapterText);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace vazoz
