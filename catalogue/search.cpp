#include "catalogue/search.h"

#include <algorithm>
#include <cstddef>

#include "catalogue/search_page.h"
#include "catalogue/search_word.h"
#include "catalogue/site_names.h"
#include "net/encoding.h"
#include "net/page_fetcher.h"
#include "net/simple_fetch.h"

namespace vazoz {
namespace {

Text SearchQuery(std::string_view word, std::string_view sessionId) {
    return "/cse/search?q=" + UrlEncode(word) + "&click=1&s=" + Text(sessionId) + "&nsid=";
}

// The text of a page that arrived; one that did not adds its failure (once) and gives the empty
// text, so the search goes on as with a page that holds no hit.
Text TextOf(std::string_view url, PageResult page, std::vector<SiteFailure>& failures) {
    if (std::optional<SiteFailure> failure = SiteFailureOf(url, page)) {
        if (std::find(failures.begin(), failures.end(), *failure) == failures.end()) {
            failures.push_back(*std::move(failure));
        }
    }
    return std::move(page.body);
}

// Appends grid row k with its index, title and author; the caller adds the rest.
void AppendRow(ResultTable& table, int k, std::string_view word, const Text& author) {
    table.AppendGridRow();
    table.SetCellText(k, kIndexColumn, IntToText(k));
    table.SetCellText(k, kTitleColumn, Text(word));
    table.SetCellText(k, kAuthorColumn, author);
}

void SetHidden(ResultTable& table, int k, const Text& url, const Text& source) {
    table.AppendHiddenItem();
    table.SetHiddenText(k - 1, kUrlColumn, url);
    table.SetHiddenText(k - 1, kSourceColumn, source);
}

// Site A contributes at most one row: the first block that carries the exact title.
void AddSiteARow(const Text& pageA, std::string_view word, ResultTable& table, int& k) {
    const SearchHit hit = SiteAHit(pageA, word);
    ++k;
    AppendRow(table, k, word, hit.author);
    table.SetCellText(k, kLatestChapterColumn, hit.latestChapter);
    SetHidden(table, k, hit.url, SiteAName());
}

// The latest chapter as the novel's own page names it; empty when the page or label is missing.
Text LatestChapterOfNovel(const Text& url, const StopToken& stop,
                          std::vector<SiteFailure>& failures) {
    if (url.empty()) {
        return Text();
    }
    return LatestChapterOfNovelPage(TextOf(url, SimpleFetchPage(url, stop), failures));
}

void AddSiteBRows(const Text& pageB, std::string_view word, ResultTable& table, int& k,
                  const StopToken& stop, std::vector<SiteFailure>& failures) {
    for (const SearchHit& hit : SiteBHits(pageB, word)) {
        ++k;
        AppendRow(table, k, word, hit.author);
        SetHidden(table, k, hit.url, SiteBName());
        // The URL just written is used as it is, rather than read back from the table, whose
        // writes may reach the window later.
        table.SetCellText(k, kLatestChapterColumn, LatestChapterOfNovel(hit.url, stop, failures));
    }
}

}  // namespace

Text SiteBSearchUrl(const SiteSettings& sites, std::string_view word) {
    return sites.lewenSearch + SearchQuery(word, "10812830194541318453");
}

Text SiteASearchUrl(const SiteSettings& sites, std::string_view word) {
    return "http://" + sites.siteSearch + SearchQuery(word, "16829369641378287696");
}

SearchResult RunSearch(std::string_view word, ResultTable& table, const SiteSettings& sites,
                       const std::function<void()>& processEvents, StopToken stop) {
    SearchResult result;
    if (!SearchWordFits(word)) {
        result.outcome = SearchOutcome::kWordTooLong;
        return result;
    }
    int k = 0;
    const Text urlB = SiteBSearchUrl(sites, word);
    const Text pageB = TextOf(urlB, FetchSinglePage(urlB, PageForm::kText, stop), result.failures);
    const Text urlA = SiteASearchUrl(sites, word);
    const Text pageA = Utf8ToGbk(TextOf(urlA, SimpleFetchPage(urlA, stop), result.failures));
    const Text title = TitleAttribute(word);
    const bool onSiteA = Find(pageA, title) != -1;
    if (Find(pageB, title) == -1 && !onSiteA) {
        result.outcome =
            result.failures.empty() ? SearchOutcome::kNotFound : SearchOutcome::kFailed;
        return result;
    }
    table.SetGridVisible(true);
    if (onSiteA) {
        AddSiteARow(pageA, word, table, k);
    }
    if (processEvents) {
        processEvents();
    }
    AddSiteBRows(pageB, word, table, k, stop, result.failures);
    result.outcome = SearchOutcome::kFound;
    return result;
}

}  // namespace vazoz
