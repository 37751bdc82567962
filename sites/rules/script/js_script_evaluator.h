// The rule engine's ScriptEvaluator over SpiderMonkey: a source's scripts with what the caller
// says of the page they run on (its address, the search word, the page number).
#pragma once

#include "sites/rules/engine/script_evaluator.h"
#include "sites/rules/script/js_engine.h"
#include "sites/rules/script/script_host.h"

namespace vazoz::rules {

class JsScriptEvaluator : public ScriptEvaluator {
  public:
    // `host` must outlive the evaluator.
    JsScriptEvaluator(ScriptSource source, ScriptHost& host)
        : source_(std::move(source)), host_(host) {}

    Expected<ScriptValue, RuleError> Run(std::string_view code,
                                         const ScriptValue& result) override {
        ScriptInput input = input_;
        input.result = result;
        return RunScript(source_, code, input, host_);
    }

    // What scripts see besides `result`: baseUrl, key, page, title, ...
    ScriptInput& input() { return input_; }
    ScriptHost& host() { return host_; }

  private:
    ScriptSource source_;
    ScriptHost& host_;
    ScriptInput input_;
};

}  // namespace vazoz::rules
