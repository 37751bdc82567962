#include "catalogue/ranking_list.h"

#include <cstddef>

#include "net/page_fetcher.h"
#include "sites/ranking/ranking_page.h"
#include "sites/ranking/ranking_site.h"

namespace vazoz {
namespace {

// The grid is shown once this many rows are in it, so that a short list does not flash up.
constexpr int kRowsBeforeShowing = 14;

// One ranking page, as the request engine's bytes form gives it.
struct RankingFetch {
    PageResult page;
    std::optional<SiteFailure> failure;
};

RankingFetch FetchRankingPage(PageFetcher& fetcher, const SiteSettings& sites, int page,
                              RunControl& control) {
    const Text url = RankingPageUrl(sites, page);
    RankingFetch fetch{fetcher.Fetch(url, PageForm::kBytes, control.Token()), std::nullopt};
    fetch.failure = SiteFailureOf(url, fetch.page);
    return fetch;
}

// One row in the order readers may rely on: grid row and index, title, hidden link, hidden
// source, author, latest chapter. The hidden item of row k is k - 1 because both halves grow in
// step, so the row is written without reading the table back.
void WriteRow(ResultTable& table, int k, const RankingRow& row) {
    table.AppendGridRow();
    table.SetCellText(k, kIndexColumn, IntToText(k));
    table.SetCellText(k, kTitleColumn, row.title);
    table.AppendHiddenItem();
    table.SetHiddenText(k - 1, kUrlColumn, row.link);
    table.SetHiddenText(k - 1, kSourceColumn, SourceOfLink(row.link).Name());
    if (row.hasTexts) {
        table.SetCellText(k, kAuthorColumn, row.author);
        table.SetCellText(k, kLatestChapterColumn, row.latestChapter);
    }
    if (k == kRowsBeforeShowing) {
        table.SetGridVisible(true);
    }
}

}  // namespace

std::optional<SiteFailure> FetchRankingList(ResultTable& table, RunControl& control,
                                            const SiteSettings& sites, int maxPages,
                                            const std::function<void(int row)>& rowComplete) {
    if (!control.Checkpoint()) {
        return std::nullopt;
    }
    // The pages go over one kept connection.
    PageFetcher fetcher;
    const RankingFetch first = FetchRankingPage(fetcher, sites, 1, control);
    if (first.failure) {
        return first.failure;
    }
    int pageCount = RankingPageCount(first.page.body);
    if (maxPages > 0 && maxPages < pageCount) {
        pageCount = maxPages;
    }
    int k = 0;
    for (int page = 1; page <= pageCount; ++page) {
        if (!control.Checkpoint()) {
            return std::nullopt;
        }
        const RankingFetch fetched = FetchRankingPage(fetcher, sites, page, control);
        if (fetched.failure) {
            return fetched.failure;
        }
        for (const RankingRow& row : RankingRows(fetched.page.body)) {
            if (!control.Checkpoint()) {
                return std::nullopt;
            }
            ++k;
            WriteRow(table, k, row);
            if (rowComplete) {
                rowComplete(k);
            }
        }
    }
    return std::nullopt;
}

}  // namespace vazoz
