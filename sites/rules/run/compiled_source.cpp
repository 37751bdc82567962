/*
 * Turns a source into a form ready to run, then answers rule lookups from it. The constructor
 * empties what cannot run, takes the header lines and base address from the result, and parses the
 * rule texts into a map keyed by the text itself. Parsed only reads that map, so threads can share
 * one object without a lock.
 */
#include "sites/rules/run/compiled_source.h"

#include <initializer_list>

#include "sites/rules/store/source_usability.h"

namespace vazoz::rules {

// Members are initialised in the order the class declares them, so source_ must stay declared
// before headers_ and baseUrl_, which read the emptied copy and not the argument.
CompiledSource::CompiledSource(const RuleSource& source)
    : source_(RunnableSource(source, CheckSource(source))),
      headers_(SourceHeaders(source_)),
      baseUrl_(SourceBaseUrl(source_)) {
    const SearchRules& search = source_.search;
    const BookInfoRules& info = source_.bookInfo;
    const TocRules& toc = source_.toc;
    const ContentRules& content = source_.content;
    // A field left out of this list still works, but Parsed then parses its rule again at each
    // call.
    for (const std::string* text :
         std::initializer_list<const std::string*>{&search.bookList,
                                                   &search.name,
                                                   &search.author,
                                                   &search.kind,
                                                   &search.lastChapter,
                                                   &search.intro,
                                                   &search.coverUrl,
                                                   &search.bookUrl,
                                                   &search.wordCount,
                                                   &info.init,
                                                   &info.name,
                                                   &info.author,
                                                   &info.kind,
                                                   &info.lastChapter,
                                                   &info.intro,
                                                   &info.coverUrl,
                                                   &info.tocUrl,
                                                   &toc.chapterList,
                                                   &toc.chapterName,
                                                   &toc.chapterUrl,
                                                   &toc.nextTocUrl,
                                                   &content.content,
                                                   &content.nextContentUrl,
                                                   &content.replaceRegex}) {
        // Fields with the same text share one entry. A text that fails to parse keeps its error
        // here, for Parsed to hand out later.
        if (!rules_.contains(*text)) {
            rules_.emplace(*text, Rule::Parse(*text));
        }
    }
}

Expected<Rule, RuleError> CompiledSource::Parsed(std::string_view text) const {
    if (const auto found = rules_.find(text); found != rules_.end()) {
        return found->second;
    }
    // Not added to rules_: a write here would race with the lookups of other threads.
    return Rule::Parse(text);
}

}  // namespace vazoz::rules
