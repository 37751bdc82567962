#include "sites/rules/store/source_line.h"

#include "sites/rules/model/source_text.h"

namespace vazoz::rules {

std::string SourceListLine(const RuleSource& source, const Usability& usability) {
    return OneLine(source.name) + "\t" + OneLine(source.url) + "\t" + OneLine(source.group) + "\t" +
           (source.enabled ? "启用" : "停用") + "\t规则\t" + OneLine(StatusText(usability));
}

}  // namespace vazoz::rules
