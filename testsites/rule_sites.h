// The third kind of site: novel sites that the program knows no code for and reads only through
// book-source files (the legado rule format) that live beside them in testsites/sources/. Their
// novels are the catalogue's own, so that one novel can be compared across sites, and a few of
// their own whose titles and texts hold characters GBK lacks.
//
// Every text here is UTF-8: these sites are read by rules, which keep the world's text whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vazoz::testsites {

enum class RuleSite {
    Shuhai,  // "书海阁": read by the default syntax; POST search with a GBK key
    Yunqi,  // "云栖书苑": read by @css:; GET search in UTF-8; the book page is the list's first
    Songfeng,     // "松风小说网": read by XPath; GET search with a GB2312 key
    Shiguang,     // "📚拾光书库": a JSON API read by JSONPath
    SearchFails,  // "断桥书屋": the default-syntax site whose search answers 500
    PagesStall,   // "迟来书阁": the @css: site whose every page stalls half-way
    // "锁月书院": the @css: site whose search sets a session cookie and whose book, list and
    // chapter pages refuse (403) a request without it; its source keeps a cookie jar
    CookieGated,
    // "晚霞书社": as 锁月书院, and its search sets "guest=1" too, which its book page takes back
    // ("guest=deleted"): a list or chapter page asked with it is refused
    CookieDropped,
};

// The session cookie the cookie-gated sites' search answers set and their pages ask for.
inline constexpr std::string_view kRuleSessionCookieName = "sid";
inline constexpr std::string_view kRuleSessionCookieValue = "moon-2718";
// The cookie 晚霞书社's search sets and its book page deletes.
inline constexpr std::string_view kRuleGuestCookieName = "guest";

// How the source files write the stand-in's address until it is filled in. Not a valid URL, so a
// file used unfilled fails at once and sends nothing anywhere.
inline constexpr std::string_view kSourceAddressPlaceholder = "http://127.0.0.1:PORT";

// Chapters on one page of a chapter list.
inline constexpr int kRuleTocPageSize = 5;
// Hits on one page of a search.
inline constexpr int kRuleSearchPageSize = 10;
// The categories every rule-only site shows (发现): the first novels, the last novels (the sites'
// own among them) and one that holds none, each on pages of kRuleSearchPageSize.
inline constexpr int kRuleCategoryCount = 3;
inline constexpr int kRuleCategorySize = 15;
// The first index of the novels that only the rule sites have; the catalogue's indexes stay
// below it (it holds at most 1,016 novels).
inline constexpr int kRuleOnlyFirstIndex = 9000;

struct RuleSourceInfo {
    RuleSite site = RuleSite::Shuhai;
    std::string name;      // bookSourceName
    std::string url;       // bookSourceUrl, with the stand-in's address
    std::string fileName;  // "shuhai.json"
    std::string json;      // the file with the stand-in's address filled in
};

struct RuleNovelInfo {
    // As the grow request and --write-novels name it, and in the sites' addresses: the novel's
    // index in StandIn::Novels() when it is one of the catalogue's, else kRuleOnlyFirstIndex on.
    int index = 0;
    bool onlyOnRuleSites = false;
    std::string title;
    std::string author;
    std::string kind;
    std::string intro;  // the synopsis' sentences, one line each ("\n" between them)
    std::string latestChapter;
    int chapterCount = 0;
};

struct RuleChapterInfo {
    int number = 0;  // 1-based position in the chapter list
    std::string title;
    // Every page of the chapter in order; the chapter list links the first. The JSON API has one.
    std::vector<std::string> pageUrls;
    // The text as a reader keeps it: one paragraph a line, without the sites' notices and blanks.
    std::vector<std::string> lines;
};

}  // namespace vazoz::testsites
