#include "catalogue/ranking_list.h"

#include <cstddef>

#include "catalogue/page_markers.h"
#include "catalogue/site_names.h"
#include "net/http.h"
#include "text/extract_all.h"
#include "text/text_between.h"

namespace vazoz {
namespace {

namespace m = page_markers::ranking;

// The 1-based author and latest-chapter positions among a block's texts.
constexpr std::size_t kAuthorText = 1;
constexpr std::size_t kLatestChapterText = 6;
// The grid is shown once this many rows are in it, so that a short list does not flash up.
constexpr int kRowsBeforeShowing = 14;

// Lists of one page may disagree in length; a value that is not there counts as empty.
const Text& Nth(const TextArray& list, std::size_t oneBased) {
    static const Text kNone;
    return oneBased >= 1 && oneBased <= list.size() ? list[oneBased - 1] : kNone;
}

Text FetchPage(const SiteSettings& sites, int page, RunControl& control) {
    return ToText(HttpRequestBytes(RankingPageUrl(sites, page), control.Token()));
}

// One row in the order readers may rely on: grid row and index, title, hidden link, hidden
// source, author, latest chapter. The hidden item of row k is k - 1 because both halves grow in
// step, so the row is written without reading the table back.
void WriteRow(ResultTable& table, int k, const Text& title, const Text& link, const Text& block) {
    table.AppendGridRow();
    table.SetCellText(k, kIndexColumn, IntToText(k));
    table.SetCellText(k, kTitleColumn, title);
    table.AppendHiddenItem();
    table.SetHiddenText(k - 1, kUrlColumn, link);
    table.SetHiddenText(k - 1, kSourceColumn, SourceOfLink(link));
    TextArray texts;
    if (ExtractAll(block, m::kTextStart, m::kTextEnd, texts) > 0) {
        table.SetCellText(k, kAuthorColumn, Nth(texts, kAuthorText));
        table.SetCellText(k, kLatestChapterColumn, Nth(texts, kLatestChapterText));
    }
    if (k == kRowsBeforeShowing) {
        table.SetGridVisible(true);
    }
}

}  // namespace

Text RankingPageUrl(const SiteSettings& sites, int page) {
    return "http://" + sites.ranking + "/topallvisit/" + IntToText(page) + ".html";
}

const Text& SourceOfLink(std::string_view link) {
    return Find(link, "biquge") != -1 ? SiteAName() : SiteBName();
}

void FetchRankingList(ResultTable& table, RunControl& control, const SiteSettings& sites,
                      int maxPages, const std::function<void(int row)>& rowComplete) {
    if (!control.Checkpoint()) {
        return;
    }
    int pageCount =
        ToInteger(TextBetween(FetchPage(sites, 1, control), m::kPageCountStart, m::kPageCountEnd));
    if (maxPages > 0 && maxPages < pageCount) {
        pageCount = maxPages;
    }
    int k = 0;
    for (int page = 1; page <= pageCount; ++page) {
        if (!control.Checkpoint()) {
            return;
        }
        const Text text = FetchPage(sites, page, control);
        TextArray links, titles, blocks;
        ExtractAll(text, m::kLinkStart, m::kQuote, links);
        const int n = ExtractAll(text, m::kTitleStart, m::kQuote, titles);
        ExtractAll(text, m::kBlockStart, m::kBlockEnd, blocks);
        for (int j = 1; j <= n; ++j) {
            if (!control.Checkpoint()) {
                return;
            }
            const auto at = static_cast<std::size_t>(j);
            ++k;
            WriteRow(table, k, Nth(titles, at), Nth(links, at), Nth(blocks, at));
            if (rowComplete) {
                rowComplete(k);
            }
        }
    }
}

}  // namespace vazoz
