#include "catalogue/ranking_list.h"

#include <cstddef>

#include "catalogue/ranking_page.h"
#include "catalogue/site_names.h"
#include "net/http.h"

namespace vazoz {
namespace {

// The grid is shown once this many rows are in it, so that a short list does not flash up.
constexpr int kRowsBeforeShowing = 14;

Text FetchPage(const SiteSettings& sites, int page, RunControl& control) {
    return ToText(HttpRequestBytes(RankingPageUrl(sites, page), control.Token()));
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
    table.SetHiddenText(k - 1, kSourceColumn, SourceOfLink(row.link));
    if (row.hasTexts) {
        table.SetCellText(k, kAuthorColumn, row.author);
        table.SetCellText(k, kLatestChapterColumn, row.latestChapter);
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
    int pageCount = RankingPageCount(FetchPage(sites, 1, control));
    if (maxPages > 0 && maxPages < pageCount) {
        pageCount = maxPages;
    }
    int k = 0;
    for (int page = 1; page <= pageCount; ++page) {
        if (!control.Checkpoint()) {
            return;
        }
        const std::vector<RankingRow> rows = RankingRows(FetchPage(sites, page, control));
        for (const RankingRow& row : rows) {
            if (!control.Checkpoint()) {
                return;
            }
            ++k;
            WriteRow(table, k, row);
            if (rowComplete) {
                rowComplete(k);
            }
        }
    }
}

}  // namespace vazoz
