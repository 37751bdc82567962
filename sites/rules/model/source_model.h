// A book source described by rules, in the legado format: its identity, its requests and the
// four groups of rules that find, describe, list and read a book. Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vazoz::rules {

struct SearchRules {
    std::string bookList, name, author, kind, lastChapter, intro, coverUrl, bookUrl, wordCount;
    bool operator==(const SearchRules&) const = default;
};

struct BookInfoRules {
    std::string init, name, author, kind, lastChapter, intro, coverUrl, tocUrl, wordCount;
    bool operator==(const BookInfoRules&) const = default;
};

struct TocRules {
    std::string chapterList, chapterName, chapterUrl, nextTocUrl;
    bool operator==(const TocRules&) const = default;
};

struct ContentRules {
    std::string content, nextContentUrl, replaceRegex, webJs;
    bool operator==(const ContentRules&) const = default;
};

// bookSourceType: what the source's "content" is. Only text becomes a book; the others (1
// audio, 2 pictures, 3 file downloads, ...) give addresses of media.
inline constexpr int kTextSource = 0;

// The respondTime of a source never checked, as the community's reader writes it.
inline constexpr long long kUnknownRespondTime = 180000;

struct RuleSource {
    std::string name;        // bookSourceName
    std::string url;         // bookSourceUrl: the source's identity, exactly as written
    std::string group;       // bookSourceGroup
    int type = kTextSource;  // bookSourceType
    bool enabled = true;
    // respondTime: how long the source's last check took, in milliseconds, as the community's
    // reader writes it (kUnknownRespondTime when the file has none).
    long long respondTime = kUnknownRespondTime;
    // enabledCookieJar: the source keeps the cookies its site sets and sends them back.
    bool cookieJar = false;
    std::string header;      // a JSON object of request headers, as written (see SourceHeaders)
    std::string searchUrl;   // see request_description.h
    std::string exploreUrl;  // the source's categories, see explore_entries.h
    // How often the source's site may be asked, see concurrent_rate.h; empty: as often as the
    // program asks any site.
    std::string concurrentRate;
    // The source's shared script functions, run before any of its scripts.
    std::string jsLib;
    SearchRules search;      // ruleSearch
    BookInfoRules bookInfo;  // ruleBookInfo
    TocRules toc;            // ruleToc
    ContentRules content;    // ruleContent
    // ruleExplore: reads a category's page; where its bookList is empty, ruleSearch reads it.
    SearchRules explore;

    // The source's JSON object as it was read, on one line: the fields this model does not
    // know are written back from it unchanged.
    std::string original;

    bool operator==(const RuleSource&) const = default;
};

// One text field of a source: where it lives in the JSON object ("" for the top level, else
// the rule group) and the member that holds it.
struct SourceField {
    std::string_view group;
    std::string_view key;
    std::string& (*at)(RuleSource&);
    const std::string& (*read)(const RuleSource&);

    // "searchUrl", "ruleSearch.bookList": how messages name the field.
    std::string Name() const;
};

// Every text field of the model (all but `type` and `enabled`), top level first, then the
// groups in the order above (ruleExplore last).
const std::vector<SourceField>& SourceFields();
// The field named `name` as Name() gives it; nullptr for any other name.
const SourceField* FindSourceField(std::string_view name);

}  // namespace vazoz::rules
