/*
 * Reads a category list into entries, choosing between two notations by the first character and by
 * whether the text parses. Both ways end in Add, which trims, drops empty pairs and fills a
 * missing title, so the same rules hold for JSON and for lines.
 */
#include "sites/rules/model/explore_entries.h"

#include "sites/rules/model/source_json.h"
#include "sites/rules/model/source_text.h"

namespace vazoz::rules {
namespace {

// A number is taken as its JSON text; a missing member or one of another type counts as empty.
std::string MemberText(const Json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return {};
    }
    if (found->is_string()) {
        return std::string(Trimmed(found->get<std::string>()));
    }
    return found->is_number() ? CompactJson(*found) : std::string();
}

void Add(std::vector<ExploreEntry>& entries, std::string_view title, std::string_view url) {
    title = Trimmed(title);
    url = Trimmed(url);
    if (!title.empty() || !url.empty()) {
        // An entry with only an address shows that address as its title.
        entries.push_back({std::string(title.empty() ? url : title), std::string(url)});
    }
}

std::vector<ExploreEntry> FromJson(const Json& array) {
    std::vector<ExploreEntry> entries;
    for (const Json& item : array) {
        if (item.is_object()) {
            Add(entries, MemberText(item, "title"), MemberText(item, "url"));
        }
    }
    return entries;
}

// One "名称::地址" or "名称" line.
void AddLine(std::vector<ExploreEntry>& entries, std::string_view line) {
    constexpr std::string_view kSeparator = "::";
    // Only the first "::" splits; a later one stays in the address.
    const size_t separator = line.find(kSeparator);
    if (separator == std::string_view::npos) {
        Add(entries, line, {});
        return;
    }
    Add(entries, line.substr(0, separator), line.substr(separator + kSeparator.size()));
}

std::vector<ExploreEntry> FromLines(std::string_view text) {
    std::vector<ExploreEntry> entries;
    size_t start = 0;
    // Running to size() inclusive lets the end of the text close the last line.
    for (size_t at = 0; at <= text.size();) {
        const bool end = at == text.size();
        const bool lineBreak = !end && (text[at] == '\n' || text[at] == '\r');
        // A single "&", as in a query string, does not split.
        const bool ampersands = !end && text.compare(at, 2, "&&") == 0;
        if (end || lineBreak || ampersands) {
            AddLine(entries, text.substr(start, at - start));
            at += ampersands ? 2 : 1;
            start = at;
            continue;
        }
        ++at;
    }
    return entries;
}

}  // namespace

std::vector<ExploreEntry> ExploreEntries(std::string_view exploreUrl) {
    const std::string_view text = Trimmed(exploreUrl);
    if (text.starts_with('[')) {
        // A line title may start with a bracket too, as in "[热门]::/hot"; that is not JSON and
        // falls through to the lines.
        if (std::optional<Json> parsed = ParseLooseJson(text); parsed && parsed->is_array()) {
            return FromJson(*parsed);
        }
    }
    return FromLines(text);
}

}  // namespace vazoz::rules
