// A source's categories (发现), as its exploreUrl lists them: either a JSON array of objects
//
//   [{"title": "玄幻", "url": "/sort/1/{{page}}.html"}, {"title": "完本"}, ...]
//
// or lines of "名称::地址", separated by line breaks or "&&":
//
//   玄幻::/sort/1/{{page}}.html&&都市::/sort/2/{{page}}.html
//
// The JSON form is tried first. An entry without an address is a heading that groups the entries
// after it. Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vazoz::rules {

struct ExploreEntry {
    std::string title;
    std::string url;  // a URL rule, as searchUrl is one ("{{page}}" filled); empty for a heading
    bool IsHeading() const { return url.empty(); }
    bool operator==(const ExploreEntry&) const = default;
};

// Every entry in the order written; blank lines and entries without a title or address are left
// out, and blanks around titles and addresses removed.
std::vector<ExploreEntry> ExploreEntries(std::string_view exploreUrl);

}  // namespace vazoz::rules
