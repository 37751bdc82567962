#include "sites/rules/store/source_usability.h"

#include <algorithm>
#include <string_view>

#include "sites/rules/engine/rule_script.h"
#include "sites/rules/model/source_header.h"
#include "sites/rules/model/source_text.h"
#include "sites/rules/request/request_description.h"
#include "sites/rules/request/url_template.h"
#include "sites/rules/script/script_usage.h"

namespace vazoz::rules {
namespace {

enum class Need {
    kRequired,  // needed, and a source without it cannot find or read a book
    kOptional,  // needed when there: script in it keeps the source from being used
    kExtra,     // the source does without it: script in it only leaves it out
    kExplore,   // browsing its categories: the first field that cannot run leaves them out
};

struct Checked {
    std::string_view name;
    Need need;
};

// The fields in the order of the checks; the rest of the model is not checked.
constexpr Checked kChecked[] = {
    {"header", Need::kOptional},
    {"searchUrl", Need::kRequired},
    {"ruleSearch.bookList", Need::kRequired},
    {"ruleSearch.name", Need::kRequired},
    {"ruleSearch.bookUrl", Need::kRequired},
    {"ruleBookInfo.init", Need::kOptional},
    {"ruleBookInfo.tocUrl", Need::kOptional},
    {"ruleToc.chapterList", Need::kRequired},
    {"ruleToc.chapterName", Need::kRequired},
    {"ruleToc.chapterUrl", Need::kRequired},
    {"ruleToc.nextTocUrl", Need::kOptional},
    {"ruleContent.content", Need::kRequired},
    {"ruleContent.nextContentUrl", Need::kOptional},
    {"ruleContent.webJs", Need::kOptional},
    {"ruleSearch.author", Need::kExtra},
    {"ruleSearch.kind", Need::kExtra},
    {"ruleSearch.lastChapter", Need::kExtra},
    {"ruleSearch.intro", Need::kExtra},
    {"ruleSearch.coverUrl", Need::kExtra},
    {"ruleSearch.wordCount", Need::kExtra},
    {"ruleBookInfo.name", Need::kExtra},
    {"ruleBookInfo.author", Need::kExtra},
    {"ruleBookInfo.kind", Need::kExtra},
    {"ruleBookInfo.lastChapter", Need::kExtra},
    {"ruleBookInfo.intro", Need::kExtra},
    {"ruleBookInfo.coverUrl", Need::kExtra},
    {"ruleBookInfo.wordCount", Need::kExtra},
    {"ruleContent.replaceRegex", Need::kExtra},
    {"exploreUrl", Need::kExplore},
    {"ruleExplore.bookList", Need::kExplore},
    {"ruleExplore.name", Need::kExplore},
    {"ruleExplore.bookUrl", Need::kExplore},
    {"ruleExplore.author", Need::kExtra},
    {"ruleExplore.kind", Need::kExtra},
    {"ruleExplore.lastChapter", Need::kExtra},
    {"ruleExplore.intro", Need::kExtra},
    {"ruleExplore.coverUrl", Need::kExtra},
    {"ruleExplore.wordCount", Need::kExtra},
};

// Whether the field holds script (the URL layer fills key and page templates itself).
bool FieldHoldsScript(std::string_view name, std::string_view text) {
    const std::string scanned = name == "searchUrl" ? WithoutOwnTemplates(text) : std::string(text);
    return HoldsScript(scanned);
}

// Why the field cannot run here, or nothing when it can: script runs, unless it asks for a
// web view or calls what scripts do not have here.
std::optional<std::string> RunProblem(std::string_view name, std::string_view text) {
    if (IsBlank(text)) {
        return std::nullopt;
    }
    if (name == "ruleContent.webJs") {
        return std::string("webView 里的脚本");
    }
    if (!FieldHoldsScript(name, text)) {
        return std::nullopt;
    }
    return ScriptBlocker(text);
}

// Why the source's jsLib cannot run here: it calls what scripts do not have, or it names
// script files to fetch (a JSON object of addresses), which a source does not get to load.
std::optional<std::string> JsLibProblem(std::string_view jsLib) {
    const std::string_view trimmed = Trimmed(jsLib);
    if (trimmed.starts_with('{') && trimmed.ends_with('}')) {
        return std::string("远程脚本");
    }
    return ScriptBlocker(jsLib);
}

std::string FieldValue(const RuleSource& source, std::string_view name) {
    const SourceField* field = FindSourceField(name);
    return field == nullptr ? std::string() : field->read(source);
}

}  // namespace

Usability CheckSource(const RuleSource& source) {
    Usability usability;
    auto block = [&](std::string_view field, std::string reason) {
        if (!usability.blocker) {
            usability.blocker = FieldProblem{std::string(field), std::move(reason)};
        }
    };
    if (source.type != kTextSource) {
        block("bookSourceType", "不是文字书源");
    }
    bool exploreLeftOut = false;
    bool needsScript = false;
    for (const Checked& checked : kChecked) {
        const std::string value = FieldValue(source, checked.name);
        needsScript =
            needsScript || (checked.need != Need::kExtra && FieldHoldsScript(checked.name, value));
        if (std::optional<std::string> problem = RunProblem(checked.name, value)) {
            if (checked.need == Need::kExplore) {
                // One line says that the categories cannot be browsed; the fields after the
                // first are left out with it.
                if (!exploreLeftOut) {
                    usability.unsupported.push_back({std::string(checked.name), *problem});
                }
                exploreLeftOut = true;
                continue;
            }
            usability.unsupported.push_back({std::string(checked.name), *problem});
            if (checked.need != Need::kExtra) {
                block(checked.name, *problem);
            }
            continue;
        }
        if (checked.need == Need::kRequired && IsBlank(value)) {
            block(checked.name, checked.name == "searchUrl" ? "没有搜索地址" : "没有规则");
            continue;
        }
        if (FieldHoldsScript(checked.name, value)) {
            continue;  // what it gives is known when it runs
        }
        if (checked.name == "header" && !ParseHeaders(value)) {
            usability.unsupported.push_back(
                {std::string(checked.name), HeaderFaultText(HeaderFault::kNotObject)});
        }
        if (checked.name == "searchUrl" && !SearchMadeByScript(source)) {
            Expected<RequestDescription, RequestFault> search = DescribeSearch(source, "书", 1);
            if (!search) {
                const std::string reason = RequestFaultText(search.error());
                if (search.error().kind == RequestFault::kWebView ||
                    search.error().kind == RequestFault::kScript) {
                    usability.unsupported.push_back({std::string(checked.name), reason});
                }
                block(checked.name, reason);
            }
        }
    }
    if (needsScript) {
        if (std::optional<std::string> problem = JsLibProblem(source.jsLib)) {
            usability.unsupported.push_back({"jsLib", *problem});
            block("jsLib", *problem);
        }
    }
    auto position = [](const FieldProblem& problem) {
        return FindSourceField(problem.field) - SourceFields().data();
    };
    std::stable_sort(
        usability.unsupported.begin(), usability.unsupported.end(),
        [&](const FieldProblem& a, const FieldProblem& b) { return position(a) < position(b); });
    return usability;
}

bool SearchMadeByScript(const RuleSource& source) {
    return FieldHoldsScript("searchUrl", source.searchUrl) ||
           FieldHoldsScript("header", source.header);
}

std::string StatusText(const Usability& usability) {
    if (usability.Usable()) {
        return "可用";
    }
    return "不可用：" + usability.blocker->field + "（" + usability.blocker->reason + "）";
}

std::vector<std::string> UnsupportedLines(const RuleSource& source, const Usability& usability) {
    std::vector<std::string> lines;
    for (const FieldProblem& problem : usability.unsupported) {
        lines.push_back("不支持：" + OneLine(source.name) + "：" + problem.field + "（" +
                        OneLine(problem.reason) + "）");
    }
    return lines;
}

RuleSource RunnableSource(const RuleSource& source, const Usability& usability) {
    RuleSource runnable = source;
    for (const FieldProblem& problem : usability.unsupported) {
        const auto checked =
            std::find_if(std::begin(kChecked), std::end(kChecked),
                         [&](const Checked& c) { return c.name == problem.field; });
        const SourceField* field = FindSourceField(problem.field);
        if (checked != std::end(kChecked) && checked->need == Need::kExtra && field != nullptr) {
            field->at(runnable).clear();
        }
        if (checked != std::end(kChecked) && checked->need == Need::kExplore) {
            runnable.exploreUrl.clear();  // no categories to browse
        }
    }
    return runnable;
}

}  // namespace vazoz::rules
