/*
 * Binds one script evaluator to one source and supplies what its scripts call back for. The
 * constructor fills a host with pointers to the variables and the cache and with two callbacks,
 * one for requests and one for evaluating rules. SetSearch and SetPage write the evaluator's
 * input, and the callbacks and ScriptedUrl read it back, so both setters belong before the scripts
 * that depend on them. Hook and ScriptedUrl let a script take part in building an address.
 */
#include "sites/rules/run/source_scripts.h"

#include <cctype>

#include "sites/rules/engine/page.h"
#include "sites/rules/engine/rule.h"

namespace vazoz::rules {
namespace {

// lowerSought must already be in lower case, since only the text is folded: "@js:" finds "@JS:",
// but not the other way round. A text shorter than what is sought gives false.
bool ContainsNoCase(std::string_view text, std::string_view lowerSought) {
    for (std::size_t at = 0; at + lowerSought.size() <= text.size(); ++at) {
        bool same = true;
        for (std::size_t k = 0; k < lowerSought.size() && same; ++k) {
            same = std::tolower(static_cast<unsigned char>(text[at + k])) == lowerSought[k];
        }
        if (same) {
            return true;
        }
    }
    return false;
}

// The text on one line, cut after 60 characters.
std::string Short(std::string_view text) {
    std::string line;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the cut
        // falls between characters. The 61st character brings the ellipsis; a text of exactly 60
        // comes back whole.
        if ((byte & 0xC0) != 0x80 && ++characters > 60) {
            return line + "…";
        }
        line += byte == '\n' || byte == '\r' || byte == '\t' ? ' ' : text[at];
    }
    return line;
}

}  // namespace

bool UrlIsScript(std::string_view rule) {
    return ContainsNoCase(rule, "<js>") || ContainsNoCase(rule, "@js:");
}

SourceScripts::SourceScripts(const RuleSource& source, Variables& variables, Fetch fetch)
    : variables_(variables),
      fetch_(std::move(fetch)),
      evaluator_(ScriptSource{source.url, source.name, source.jsLib}, host_) {
    // The callbacks hold this and the host points at members, so the object must stay at the
    // address where it was made.
    host_.sourceKey = source.url;
    host_.sourceName = source.name;
    host_.variables = &variables_;
    host_.cache = &cache_;
    host_.sourceVariable = &sourceVariable_;
    host_.fetch = [this](const ScriptRequest& request) {
        return fetch_(request, evaluator_.input().baseUrl);
    };
    host_.rules = [this](
                      RuleAsk ask, std::string_view text,
                      const std::string* content) -> Expected<std::vector<std::string>, RuleError> {
        Expected<Rule, RuleError> rule = Rule::Parse(text);
        if (!rule) {
            return Unexpected(rule.error());
        }
        // A null content means the current page's text; an empty string is content of its own.
        Expected<Page, RuleError> page =
            Page::Parse(content != nullptr ? *content : evaluator_.input().src);
        if (!page) {
            return Unexpected(page.error());
        }
        RuleEnv env;
        env.variables = &variables_;
        env.key = evaluator_.input().key;
        env.page = evaluator_.input().page;
        env.scripts = &evaluator_;
        if (ask == RuleAsk::kString) {
            Expected<std::string, RuleError> value = GetString(*rule, page->Root(), env);
            if (!value) {
                return Unexpected(value.error());
            }
            return std::vector<std::string>{std::move(*value)};
        }
        return GetStrings(*rule, page->Root(), env);
    };
}

void SourceScripts::SetLog(std::function<void(const std::string& line)> line) {
    // An empty function is not wrapped: the lambdas below would count as set and throw when
    // called.
    if (!line) {
        evaluator_.SetLog({});
        host_.log = {};
        return;
    }
    evaluator_.SetLog([line](std::string_view code, const ScriptValue& input,
                             const Expected<ScriptValue, RuleError>& output) {
        line("脚本：" + Short(code) + " ← " + Short(input.text) + " → " +
             (output.has_value() ? Short(output->text) : "失败：" + output.error().reason));
    });
    host_.log = [line](std::string_view text) { line("日志：" + Short(text)); };
}

void SourceScripts::SetSearch(std::string_view key, int page) {
    evaluator_.input().key = std::string(key);
    evaluator_.input().page = page;
}

void SourceScripts::SetPage(std::string_view url, std::string_view text) {
    evaluator_.input().baseUrl = std::string(url);
    evaluator_.input().src = std::string(text);
    host_.contentSet = false;
}

TemplateHook SourceScripts::Hook() {
    // The hook holds this and must not outlive it. A failed script gives nullopt, while one that
    // ends in null gives an empty string, so the caller can tell the two apart.
    return [this](std::string_view expression) -> std::optional<std::string> {
        Expected<ScriptValue, RuleError> value =
            evaluator_.Run(expression, ScriptValue{ScriptValue::Kind::kText, {}});
        if (!value) {
            return std::nullopt;
        }
        return value->kind == ScriptValue::Kind::kNull ? std::string() : std::move(value->text);
    };
}

Expected<std::string, RuleError> SourceScripts::ScriptedUrl(std::string_view text,
                                                            const Limits& limits) {
    Expected<Rule, RuleError> rule = Rule::Parse(text, limits);
    if (!rule) {
        return Unexpected(rule.error());
    }
    RuleEnv env;
    env.variables = &variables_;
    env.key = evaluator_.input().key;
    env.page = evaluator_.input().page;
    env.limits = limits;
    env.scripts = &evaluator_;
    // The rule runs on an empty text, not on the page; the search word and page number come from
    // the evaluator's input.
    return GetString(*rule, Item::Text({}), env);
}

}  // namespace vazoz::rules
