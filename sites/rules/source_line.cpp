#include "sites/rules/source_line.h"

#include <algorithm>

namespace vazoz::rules {
namespace {

std::string Cell(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return text;
}

}  // namespace

std::string SourceListLine(const RuleSource& source, const Usability& usability) {
    return Cell(source.name) + "\t" + Cell(source.url) + "\t" + Cell(source.group) + "\t" +
           (source.enabled ? "启用" : "停用") + "\t规则\t" + Cell(StatusText(usability));
}

}  // namespace vazoz::rules
