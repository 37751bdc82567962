// Whether a source can be used here, where web views never run and scripts have the helpers of
// script_helpers.h alone.
//
// A source is usable when it is a source of text (bookSourceType 0: audio, picture and file
// sources give no book of text), when none of the fields that finding and reading a book need
// asks for a web view or holds script that calls what is not provided (a browser, a login, a
// file, a Java class, a helper the binding lacks; see script_usage.h), nor does its jsLib when
// one of them holds script: header, searchUrl, ruleSearch bookList, name and bookUrl,
// ruleBookInfo init and tocUrl, ruleToc chapterList, chapterName, chapterUrl and nextTocUrl,
// ruleContent content, nextContentUrl and webJs; when searchUrl and the rules every book needs
// (bookList, name, bookUrl, chapterList, chapterName, chapterUrl, content) are there; and when
// its search request can be made (an http or https address, options that can be read; a script
// makes it when it runs). Script that cannot run in any other rule (author, kind, latest chapter,
// intro, cover, word count, the book page's name, replaceRegex) leaves the source usable without
// that rule. The categories (exploreUrl and ruleExplore) are not needed either: when they cannot
// run, one line says so and the source is used without them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sites/rules/model/source_model.h"

namespace vazoz::rules {

struct FieldProblem {
    std::string field;   // "searchUrl", "ruleToc.chapterUrl"
    std::string reason;  // UTF-8
    bool operator==(const FieldProblem&) const = default;
};

struct Usability {
    // The first field, in the order above, that keeps the source from being used.
    std::optional<FieldProblem> blocker;
    // Every field that cannot run here, in the model's field order: the blocker when it holds
    // script, the other rules whose script is left out, a header that is not sent.
    std::vector<FieldProblem> unsupported;

    bool Usable() const { return !blocker; }
};

Usability CheckSource(const RuleSource& source);

// Whether the search request is known only when a script runs: its searchUrl or its header
// holds script.
bool SearchMadeByScript(const RuleSource& source);

// "可用", or "不可用：<field>（<reason>）".
std::string StatusText(const Usability& usability);

// One "不支持：<name>：<field>（<reason>）" line for each unsupported field; tabs and line
// breaks of the name and the reason become spaces, so that each is one line.
std::vector<std::string> UnsupportedLines(const RuleSource& source, const Usability& usability);

// The source as the engine runs it: the rules it cannot run emptied.
RuleSource RunnableSource(const RuleSource& source, const Usability& usability);

}  // namespace vazoz::rules
