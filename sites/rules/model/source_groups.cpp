/*
 * Splits a group list into names and edits it as text. InGroup and WithGroup both rely on
 * GroupNames, so they agree on what a name is; names are compared exactly, case included.
 */
#include "sites/rules/model/source_groups.h"

#include <algorithm>
#include <array>

#include "sites/rules/model/source_text.h"

namespace vazoz::rules {
namespace {

constexpr std::array<std::string_view, 4> kSeparators = {",", ";", "，", "；"};

// The length of the separator at the start of `text`; 0 for none.
size_t SeparatorAt(std::string_view text) {
    // The full-width separators are three bytes each in UTF-8, so callers must advance by the
    // returned length.
    for (std::string_view separator : kSeparators) {
        if (text.starts_with(separator)) {
            return separator.size();
        }
    }
    return 0;
}

}  // namespace

// The views point into `groups`, which must outlive them.
std::vector<std::string_view> GroupNames(std::string_view groups) {
    std::vector<std::string_view> names;
    size_t start = 0;
    for (size_t at = 0; at <= groups.size();) {
        // The end of the text counts as a separator of length 1, which flushes the last name and
        // ends the loop.
        const size_t separator = at < groups.size() ? SeparatorAt(groups.substr(at)) : 1;
        if (separator == 0) {
            ++at;
            continue;
        }
        if (const std::string_view name = Trimmed(groups.substr(start, at - start));
            !name.empty()) {
            names.push_back(name);
        }
        at += separator;
        start = at;
    }
    return names;
}

bool InGroup(std::string_view groups, std::string_view name) {
    const std::vector<std::string_view> names = GroupNames(groups);
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string WithGroup(std::string_view groups, std::string_view name, bool in) {
    if (InGroup(groups, name) == in) {
        return std::string(groups);
    }
    if (in) {
        return IsBlank(groups) ? std::string(name) : std::string(groups) + "," + std::string(name);
    }
    // Rebuilding drops every repeat of the name and joins the rest with ",": "a；b; c" without b
    // becomes "a,c".
    std::string kept;
    for (std::string_view each : GroupNames(groups)) {
        if (each != name) {
            kept += (kept.empty() ? "" : ",") + std::string(each);
        }
    }
    return kept;
}

}  // namespace vazoz::rules
