// A runner's scripts: the engine's evaluator for one source, with the state its helpers keep
// (the book's variables, the source's variable, a cache), what a script sees of the page it
// runs on, and the source's own requests for java.ajax and its kin.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "sites/rules/engine/rule_eval.h"
#include "sites/rules/model/source_model.h"
#include "sites/rules/request/url_template.h"
#include "sites/rules/script/js_script_evaluator.h"

namespace vazoz::rules {

class SourceScripts {
  public:
    using Fetch = std::function<ScriptFetch(const ScriptRequest&, std::string_view pageUrl)>;

    // `variables` (the book's) must outlive this.
    SourceScripts(const RuleSource& source, Variables& variables, Fetch fetch);
    SourceScripts(const SourceScripts&) = delete;
    SourceScripts& operator=(const SourceScripts&) = delete;

    ScriptEvaluator* evaluator() { return &evaluator_; }

    // One line for every script that runs ("脚本：<code> ← <result> → <value>", each cut to a
    // short line) and for every java.log ("日志：<text>"); empty: none.
    void SetLog(std::function<void(const std::string& line)> line);

    // What the next scripts run on: the search word and page, the page's address and text.
    void SetSearch(std::string_view key, int page);
    void SetPage(std::string_view url, std::string_view text);

    // The value of a `{{…}}` script of a URL template.
    TemplateHook Hook();

    // A URL rule that is a script (`<js>…</js>`, `@js:`), as the URL it gives.
    Expected<std::string, RuleError> ScriptedUrl(std::string_view rule, const Limits& limits);

  private:
    Variables& variables_;
    Variables cache_;
    std::string sourceVariable_;
    Fetch fetch_;
    ScriptHost host_;
    JsScriptEvaluator evaluator_;
};

// Whether a URL rule is a script as a whole or in part (`<js>`, `@js:`), not only templates.
bool UrlIsScript(std::string_view rule);

}  // namespace vazoz::rules
