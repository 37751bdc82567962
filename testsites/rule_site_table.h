// The rule-only sites one by one: where each lives on the server, how it searches, how its pages
// are laid out and how its lists end. The pages, the manifest and the router all take their
// addresses from here.
#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "testsites/catalogue.h"
#include "testsites/rule_sites.h"

namespace vazoz::testsites {

enum class SearchForm {
    PostForm,  // POST, the key a field of the form body
    GetQuery,  // GET, the key a field of the query
    Json,      // GET, the key a field of the query; the answer JSON
};

enum class ContentStyle {
    Paragraphs,  // one <p> a paragraph, a script before them
    Breaks,      // full-width indents and <br> between paragraphs, in one text run each
};

// What the "下一页" of a chapter list's last page is.
enum class ListEnd {
    Disabled,     // a <span> without an address
    LinksItself,  // a link to the page itself
    Absent,       // nothing
};

// Every page of the stalling site sends half its body, then waits this long (or until the
// server stops) before the rest: far past the time-out a reader gives one source.
inline constexpr std::chrono::seconds kRuleSiteStall{60};

// What a site asks of the cookies its search answer sets.
enum class CookieGate {
    None,
    // The search sets the session cookie; a book, list or chapter page without it is refused.
    Session,
    // As Session, and the search sets the guest cookie too, which the book page deletes; a list
    // or chapter page asked with it is refused.
    GuestDropped,
};

struct RuleSiteProfile {
    RuleSite site;
    std::string_view prefix;    // "/shuhai/": every address of the site starts so
    std::string_view siteName;  // as its pages show it
    std::string_view fileName;  // its book-source file in testsites/sources/
    SearchForm search;
    std::string_view searchPath;  // after the prefix
    std::string_view searchKey;   // the name of the key's field
    // The key's percent-encoding and the search answer's: "utf-8", "gbk" or "gb2312".
    std::string_view searchCharset;
    ContentStyle content;
    bool listOnBookPage;  // the book page is the chapter list's first page
    ListEnd listEnd;
    bool searchFails = false;  // the search answers 500
    bool stalls = false;       // every page stalls half-way
    CookieGate gate = CookieGate::None;

    std::string BookPath(int index) const;
    // Page `page` (1-based) of the chapter list; the JSON API has one.
    std::string TocPath(int index, int page) const;
    // Page `page` (1-based) of the chapter whose address number is `chapterPage`.
    std::string ChapterPath(int index, int chapterPage, int page) const;
    std::string CoverPath(const NovelData& novel) const;
};

std::span<const RuleSiteProfile> RuleSiteProfiles();
const RuleSiteProfile& ProfileOf(RuleSite site);
// The site whose addresses `path` belongs to; nullptr for any other path.
const RuleSiteProfile* ProfileAt(std::string_view path);

int TocPageCount(const RuleSiteProfile& profile, int chapters);
int ChapterPageCount(const RuleSiteProfile& profile, int number);
// The part of a chapter's `lines` that page `page` (1-based) of `pages` shows.
std::vector<std::string> LinesOfPage(const std::vector<std::string>& lines, int pages, int page);

}  // namespace vazoz::testsites
