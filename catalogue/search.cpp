#include "catalogue/search.h"

#include <cstddef>

#include "catalogue/page_markers.h"
#include "catalogue/search_word.h"
#include "catalogue/site_names.h"
#include "net/encoding.h"
#include "net/http.h"
#include "net/simple_fetch.h"
#include "text/extract_all.h"
#include "text/text_between.h"

namespace vazoz {
namespace {

namespace m = page_markers::search;

Text SearchQuery(std::string_view word, std::string_view sessionId) {
    return "/cse/search?q=" + UrlEncode(word) + "&click=1&s=" + Text(sessionId) + "&nsid=";
}

Text TitleAttribute(std::string_view word) {
    return "title=\"" + Text(word) + "\"";
}

Text Author(std::string_view source, std::string_view start, std::string_view end) {
    return Replace(TextBetween(source, start, end), m::kAuthorFiller);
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
    const Text block = TextBetween(pageA, TitleAttribute(word), m::kSiteABlockEnd);
    ++k;
    AppendRow(table, k, word, Author(block, m::kSiteAAuthorStart, m::kSiteAAuthorEnd));
    table.SetCellText(k, kLatestChapterColumn,
                      TextBetween(block, m::kSiteALatestStart, m::kSiteALatestEnd));
    SetHidden(table, k, TextBetween(pageA, m::kLinkStart, m::kLinkEndBeforeWord + Text(word)),
              SiteAName());
}

// The latest chapter as the novel's own page names it; empty when the page or label is missing.
Text LatestChapterOfNovelPage(const Text& url, const StopToken& stop) {
    if (url.empty()) {
        return Text();
    }
    const Text page = SimpleFetch(url, stop);
    return RemoveSpan(TextBetween(page, Gbk(m::kLatestChapterLabel), m::kLatestChapterEnd), "<",
                      ">");
}

void AddSiteBRows(const Text& pageB, std::string_view word, ResultTable& table, int& k,
                  const StopToken& stop) {
    const Text& separator = Gbk(m::kPieceSeparator);
    TextArray pieces, links;
    const int n = ExtractAll(pageB, TitleAttribute(word), m::kSiteBPieceEnd, pieces, {}, separator);
    if (n == 0) {
        return;
    }
    ExtractAll(pageB, m::kLinkStart, m::kLinkEndBeforeWord + Text(word) + "\"", links);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ++k;
        AppendRow(table, k, word, Author(pieces[i], m::kSiteBAuthorStart, separator));
        // A page with fewer links than hits leaves the rows past the last link without one.
        const Text url =
            i < links.size() ? Replace(links[i], m::kOldSiteBName, m::kNewSiteBName) : Text();
        SetHidden(table, k, url, SiteBName());
        // The URL just written is used as it is, rather than read back from the table, whose
        // writes may reach the window later.
        table.SetCellText(k, kLatestChapterColumn, LatestChapterOfNovelPage(url, stop));
    }
}

}  // namespace

Text SiteBSearchUrl(const SiteSettings& sites, std::string_view word) {
    return sites.lewenSearch + SearchQuery(word, "10812830194541318453");
}

Text SiteASearchUrl(const SiteSettings& sites, std::string_view word) {
    return "http://" + sites.siteSearch + SearchQuery(word, "16829369641378287696");
}

SearchOutcome RunSearch(std::string_view word, ResultTable& table, const SiteSettings& sites,
                        const std::function<void()>& processEvents, StopToken stop) {
    if (!SearchWordFits(word)) {
        return SearchOutcome::kWordTooLong;
    }
    int k = 0;
    const Text pageB = HttpRequestText(SiteBSearchUrl(sites, word), stop);
    const Text pageA = Utf8ToGbk(SimpleFetch(SiteASearchUrl(sites, word), stop));
    const Text title = TitleAttribute(word);
    const bool onSiteA = Find(pageA, title) != -1;
    if (Find(pageB, title) == -1 && !onSiteA) {
        return SearchOutcome::kNotFound;
    }
    table.SetGridVisible(true);
    if (onSiteA) {
        AddSiteARow(pageA, word, table, k);
    }
    if (processEvents) {
        processEvents();
    }
    AddSiteBRows(pageB, word, table, k, stop);
    return SearchOutcome::kFound;
}

}  // namespace vazoz
