/*
 * Puts a source's fields into single lines of text, passing each text field through OneLine.
 */
#include "sites/rules/store/source_line.h"

#include "sites/rules/model/concurrent_rate.h"
#include "sites/rules/model/source_text.h"

namespace vazoz::rules {

std::string SourceListLine(const RuleSource& source, const Usability& usability) {
    return OneLine(source.name) + "\t" + OneLine(source.url) + "\t" + OneLine(source.group) + "\t" +
           (source.enabled ? "启用" : "停用") + "\t规则\t" + OneLine(StatusText(usability));
}

std::optional<std::string> MalformedRateLine(const RuleSource& source) {
    const ConcurrentRate rate = ReadConcurrentRate(source.concurrentRate);
    if (!rate.malformed) {
        return std::nullopt;
    }
    // PaceText is given the rate just read, so the line names the pace that ReadConcurrentRate
    // settled on and not one repeated here.
    return "书源速率无效：" + OneLine(source.name) + "：concurrentRate（" +
           OneLine(source.concurrentRate) + "），按" + PaceText(rate);
}

}  // namespace vazoz::rules
