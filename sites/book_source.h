// A site the program finds and downloads novels on: what every site answers, whatever its pages
// look like. The program's own sites each have a folder here; shared code knows a site only as
// a `const BookSource*` and never by its name.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "net/page_fetcher.h"
#include "net/stop.h"
#include "settings/site_settings.h"
#include "sites/novel_variables.h"
#include "sites/page_fault.h"
#include "sites/site_failure.h"
#include "text/expected.h"
#include "text/text.h"

namespace vazoz {

class BookSource;

// One novel a search found.
struct SearchHit {
    Text title;
    Text author;
    Text latestChapter;
    Text url;  // empty when the page named the novel without its address
    const BookSource* source = nullptr;
    // The search page does not name the latest chapter: LatestChapter() reads it from the
    // novel's own page, after the rows before it are shown.
    bool latestChapterOnNovelPage = false;
};

struct SearchHits {
    // The page names the word as a title, whether or not a hit could be cut out of it.
    bool holdsTitle = false;
    std::vector<SearchHit> hits;  // in page order
};

// A source described by rules whose search gave no hits for a reason of its own: its name and
// the reason as its report tells it (both UTF-8), shown as "书源失败：<name>（<reason>）".
struct SourceFault {
    std::string source;
    std::string reason;
    bool operator==(const SourceFault&) const = default;
};

// Why a search of one source gave no rows: a page of a site that did not arrive
// ("网络错误：<site>（<reason>）"), or a source's own fault.
using SearchFailure = std::variant<SiteFailure, SourceFault>;

// What a novel's book page gives the details window.
struct BookDetails {
    Bytes cover;                 // as it arrived; may be empty or not a picture
    bool coverNotFound = false;  // the site said there is no cover
    Text synopsis;               // line breaks as "\r\n"
};

struct ChapterList {
    TextArray urls;
    TextArray titles;  // as many as urls: a title without a link has no page to read
};

class BookSource {
  public:
    virtual ~BookSource() = default;

    // GBK: the name the result table's source column holds.
    virtual const Text& Name() const = 0;
    // The key of the settings file's [sites] section that names this site's host; empty for a
    // site its rules name.
    virtual std::string_view SettingsKey() const = 0;
    // The address a rule source is known by (its bookSourceUrl), which the bookshelf keeps
    // beside the name; empty for the program's own sites, known by name alone.
    virtual const Text& SourceUrl() const;
    // The host that key names in `sites`, as the list of sources shows it.
    virtual const Text& Host(const SiteSettings& sites) const = 0;

    // Whether `word` (the core's text, whole) can be asked of this site: the program's own
    // sites search in GBK and are not asked a word GBK cannot write.
    virtual bool Searches(std::string_view word) const;
    // Whether a search over every source asks this one: not when the person switched it off
    // (its novels on the shelf still update).
    virtual bool Enabled() const { return true; }
    // Marked as no longer working (the group 失效): a search over every source leaves it out
    // unless asked to take every source.
    virtual bool MarkedBroken() const { return false; }

    // The novels titled `word` on this site.
    virtual Expected<SearchHits, SearchFailure> Search(std::string_view word,
                                                       const SiteSettings& sites,
                                                       StopToken stop) const = 0;
    // The latest chapter of `hit`: the hit's own unless it is named only on the novel's page.
    virtual Expected<Text, SiteFailure> LatestChapter(const SearchHit& hit, StopToken stop) const;

    // The cover and synopsis of the novel at `url`, fetched over `fetcher`'s connections (a
    // download's own, kept from its chapters).
    virtual Expected<BookDetails, SiteFailure> Details(const Text& url, PageFetcher& fetcher,
                                                       StopToken stop) const = 0;

    // What the search hit of the novel at `novelUrl` put in its variables, when this process
    // searched it lately: where a novel's variables begin before the shelf keeps them.
    virtual VariableValues HitVariables(const Text& novelUrl) const;

    // The chapter list of the novel at `novelUrl`, every page of it fetched over `fetcher` (a
    // download's, whose connections it keeps): an empty list when the site lists no chapter.
    // The fault says whether asking again can help. `variables` are the novel's.
    virtual Expected<vazoz::ChapterList, PageFault> ChapterList(PageFetcher& fetcher,
                                                                const Text& novelUrl,
                                                                const SiteSettings& sites,
                                                                NovelVariables& variables,
                                                                StopToken stop) const = 0;
    // The text of the chapter at `url` as the novel's file holds it, from every page it runs
    // over (`nextChapterUrl`: the next chapter's, empty after the last, where its pages end).
    virtual Expected<Text, PageFault> ChapterText(PageFetcher& fetcher, const Text& url,
                                                  const Text& nextChapterUrl,
                                                  NovelVariables& variables,
                                                  StopToken stop) const = 0;
};

}  // namespace vazoz
