// Evaluating a parsed rule on an item (a page's root, or an item a list rule gave).
//
// Semantics follow the rule format: a rule inside a list item works on that item, and a
// selection includes the element it starts from. `&&` joins results, `||` takes the first part
// that gives something, `%%` interleaves; a leading `-` reverses a list; `@put:{name:rule}`
// stores a value in the book's variables and `@get:{name}` reads it back.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sites/rules/engine/page.h"
#include "sites/rules/engine/rule.h"
#include "sites/rules/engine/rule_limits.h"
#include "sites/rules/engine/script_evaluator.h"

namespace vazoz::rules {

using Variables = std::map<std::string, std::string, std::less<>>;

// What a rule may read besides its item.
struct RuleEnv {
    Variables* variables = nullptr;  // one book's; @put writes and @get reads it (may be null)
    std::string key;                 // {{key}}: the search word
    int page = 1;                    // {{page}}
    Limits limits;                   // the time budget counts from the start of each call
    // Runs the rule's scripts; null: a rule that holds script fails with kScript.
    ScriptEvaluator* scripts = nullptr;
};

// The rule's values joined by "\n" (a `##` replacement applies to the joined text).
Expected<std::string, RuleError> GetString(const Rule& rule, const Item& item, const RuleEnv& env);

// The rule's values, each replaced by a `##` part; empty values are left out.
Expected<std::vector<std::string>, RuleError> GetStrings(const Rule& rule, const Item& item,
                                                         const RuleEnv& env);

// The items of a list rule (bookList, chapterList): elements, JSON values or regex matches.
Expected<std::vector<Item>, RuleError> GetElements(const Rule& rule, const Item& item,
                                                   const RuleEnv& env);

// A chapter's text as lines joined by "\n" (see HtmlLines): what the rule selects, read as HTML
// when it is markup, else as the text it is.
Expected<std::string, RuleError> GetContent(const Rule& rule, const Item& item, const RuleEnv& env);

// `text` through a rule of only `##pattern##replacement` (a source's replaceRegex), as the rule
// sees a text item: a chapter's joined pages, before they become paragraphs.
Expected<std::string, RuleError> ReplaceInText(const Rule& rule, std::string text,
                                               const RuleEnv& env);

}  // namespace vazoz::rules
