#include "sites/rules/model/source_groups.h"

#include <array>

#include "sites/rules/model/source_text.h"

namespace vazoz::rules {
namespace {

constexpr std::array<std::string_view, 4> kSeparators = {",", ";", "，", "；"};

// The length of the separator `text` starts with; 0 for none.
std::size_t SeparatorAt(std::string_view text) {
    for (const std::string_view separator : kSeparators) {
        if (text.starts_with(separator)) {
            return separator.size();
        }
    }
    return 0;
}

}  // namespace

bool InGroup(const RuleSource& source, std::string_view group) {
    std::string_view rest = source.group;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= rest.size();) {
        const std::size_t separator = at == rest.size() ? 1 : SeparatorAt(rest.substr(at));
        if (separator == 0) {
            ++at;
            continue;
        }
        if (Trimmed(rest.substr(start, at - start)) == group) {
            return true;
        }
        at += separator;
        start = at;
    }
    return false;
}

}  // namespace vazoz::rules
