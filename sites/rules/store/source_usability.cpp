#include "sites/rules/store/source_usability.h"

#include <algorithm>
#include <string_view>

#include "sites/rules/engine/rule_script.h"
#include "sites/rules/model/source_header.h"
#include "sites/rules/model/source_text.h"
#include "sites/rules/request/request_description.h"
#include "sites/rules/request/url_template.h"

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

// Why the field cannot run here, or nothing when it can.
std::optional<std::string> RunProblem(std::string_view name, std::string_view text) {
    if (IsBlank(text)) {
        return std::nullopt;
    }
    if (name == "ruleContent.webJs") {
        return std::string("webView 里的脚本");
    }
    // The URL layer fills key and page templates itself; only what is left can be script.
    const bool url = name == "searchUrl" || name == "exploreUrl";
    const std::string scanned = url ? WithoutOwnTemplates(text) : std::string(text);
    if (const std::string_view reason = ScriptReason(scanned); !reason.empty()) {
        return std::string(reason);
    }
    return std::nullopt;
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
    for (const Checked& checked : kChecked) {
        const std::string value = FieldValue(source, checked.name);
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
        if (checked.name == "header" && !ParseHeaders(value)) {
            usability.unsupported.push_back(
                {std::string(checked.name), HeaderFaultText(HeaderFault::kNotObject)});
        }
        if (checked.name == "searchUrl") {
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
    auto position = [](const FieldProblem& problem) {
        return FindSourceField(problem.field) - SourceFields().data();
    };
    std::stable_sort(
        usability.unsupported.begin(), usability.unsupported.end(),
        [&](const FieldProblem& a, const FieldProblem& b) { return position(a) < position(b); });
    return usability;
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
