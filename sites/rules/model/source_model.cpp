/*
 * Holds one table that ties the JSON keys of a source to the strings of RuleSource, so that code
 * can walk or look up fields without naming members. Each row has a group, a key and two
 * functions, one to change the string and one to read it. The small templates below produce those
 * functions, SourceFields keeps the table, and FindSourceField searches it by the dotted name that
 * SourceField::Name writes.
 */
#include "sites/rules/model/source_model.h"

namespace vazoz::rules {
namespace {

// The member pointer is a template argument and not a parameter, so each field gets a plain
// function of its own whose address can be stored in the table. It returns a reference into
// `source`, valid only as long as that object lives.
template <auto Member>
std::string& TopAt(RuleSource& source) {
    return source.*Member;
}
// The same access for a const source, which TopAt cannot take.
template <auto Member>
const std::string& TopRead(const RuleSource& source) {
    return source.*Member;
}
// Goes two steps, first to the rule set and then to the text in it: with &RuleSource::toc and
// &TocRules::chapterUrl it returns source.toc.chapterUrl.
template <auto Group, auto Member>
std::string& RuleAt(RuleSource& source) {
    return (source.*Group).*Member;
}
template <auto Group, auto Member>
const std::string& RuleRead(const RuleSource& source) {
    return (source.*Group).*Member;
}

// The empty group marks a key that stands directly in the source object; Name and FindSourceField
// both depend on that.
template <auto Member>
SourceField Top(std::string_view key) {
    return {"", key, &TopAt<Member>, &TopRead<Member>};
}
template <auto Member>
SourceField Search(std::string_view key) {
    return {"ruleSearch", key, &RuleAt<&RuleSource::search, Member>,
            &RuleRead<&RuleSource::search, Member>};
}
// Takes members of SearchRules, as Search does, but reaches them through `explore`, so the two
// groups share keys and still refer to different strings.
template <auto Member>
SourceField Explore(std::string_view key) {
    return {"ruleExplore", key, &RuleAt<&RuleSource::explore, Member>,
            &RuleRead<&RuleSource::explore, Member>};
}
template <auto Member>
SourceField BookInfo(std::string_view key) {
    return {"ruleBookInfo", key, &RuleAt<&RuleSource::bookInfo, Member>,
            &RuleRead<&RuleSource::bookInfo, Member>};
}
template <auto Member>
SourceField Toc(std::string_view key) {
    return {"ruleToc", key, &RuleAt<&RuleSource::toc, Member>, &RuleRead<&RuleSource::toc, Member>};
}
template <auto Member>
SourceField Content(std::string_view key) {
    return {"ruleContent", key, &RuleAt<&RuleSource::content, Member>,
            &RuleRead<&RuleSource::content, Member>};
}

}  // namespace

// Gives "header" for a top-level field and "ruleToc.chapterUrl" for one in a group.
std::string SourceField::Name() const {
    return group.empty() ? std::string(key) : std::string(group) + "." + std::string(key);
}

const std::vector<SourceField>& SourceFields() {
    // Built on the first call and never changed afterwards, so pointers to its elements stay valid
    // until the program ends. A key may recur in several groups, as "name" does, but a pair of
    // group and key must stay unique, since a lookup returns the first match.
    static const std::vector<SourceField> fields = {
        Top<&RuleSource::name>("bookSourceName"),
        Top<&RuleSource::url>("bookSourceUrl"),
        Top<&RuleSource::group>("bookSourceGroup"),
        Top<&RuleSource::header>("header"),
        Top<&RuleSource::searchUrl>("searchUrl"),
        Top<&RuleSource::exploreUrl>("exploreUrl"),
        Top<&RuleSource::concurrentRate>("concurrentRate"),
        Top<&RuleSource::jsLib>("jsLib"),
        Search<&SearchRules::bookList>("bookList"),
        Search<&SearchRules::name>("name"),
        Search<&SearchRules::author>("author"),
        Search<&SearchRules::kind>("kind"),
        Search<&SearchRules::lastChapter>("lastChapter"),
        Search<&SearchRules::intro>("intro"),
        Search<&SearchRules::coverUrl>("coverUrl"),
        Search<&SearchRules::bookUrl>("bookUrl"),
        Search<&SearchRules::wordCount>("wordCount"),
        BookInfo<&BookInfoRules::init>("init"),
        BookInfo<&BookInfoRules::name>("name"),
        BookInfo<&BookInfoRules::author>("author"),
        BookInfo<&BookInfoRules::kind>("kind"),
        BookInfo<&BookInfoRules::lastChapter>("lastChapter"),
        BookInfo<&BookInfoRules::intro>("intro"),
        BookInfo<&BookInfoRules::coverUrl>("coverUrl"),
        BookInfo<&BookInfoRules::tocUrl>("tocUrl"),
        BookInfo<&BookInfoRules::wordCount>("wordCount"),
        Toc<&TocRules::chapterList>("chapterList"),
        Toc<&TocRules::chapterName>("chapterName"),
        Toc<&TocRules::chapterUrl>("chapterUrl"),
        Toc<&TocRules::nextTocUrl>("nextTocUrl"),
        Content<&ContentRules::content>("content"),
        Content<&ContentRules::nextContentUrl>("nextContentUrl"),
        Content<&ContentRules::replaceRegex>("replaceRegex"),
        Content<&ContentRules::webJs>("webJs"),
        Explore<&SearchRules::bookList>("bookList"),
        Explore<&SearchRules::name>("name"),
        Explore<&SearchRules::author>("author"),
        Explore<&SearchRules::kind>("kind"),
        Explore<&SearchRules::lastChapter>("lastChapter"),
        Explore<&SearchRules::intro>("intro"),
        Explore<&SearchRules::coverUrl>("coverUrl"),
        Explore<&SearchRules::bookUrl>("bookUrl"),
        Explore<&SearchRules::wordCount>("wordCount"),
    };
    return fields;
}

const SourceField* FindSourceField(std::string_view name) {
    // Splits at the first dot. Without one the group is empty, so "name" alone finds nothing
    // although three groups have that key, while "bookSourceName" is found.
    const size_t dot = name.find('.');
    const std::string_view group = dot == std::string_view::npos ? "" : name.substr(0, dot);
    const std::string_view key = dot == std::string_view::npos ? name : name.substr(dot + 1);
    for (const SourceField& field : SourceFields()) {
        if (field.group == group && field.key == key) {
            return &field;
        }
    }
    // An unknown name gives null, which callers must check for.
    return nullptr;
}

}  // namespace vazoz::rules
