// The rule engine's ScriptEvaluator over SpiderMonkey: a source's scripts with what the caller
// says of the page they run on (its address, the search word, the page number).
#pragma once

#include <functional>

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
        Expected<ScriptValue, RuleError> value = RunScript(source_, code, input, host_);
        if (log_) {
            log_(code, result, value);
        }
        return value;
    }

    // Called after every script with its code, its `result` and what it gave (may be empty).
    using Log = std::function<void(std::string_view code, const ScriptValue& input,
                                   const Expected<ScriptValue, RuleError>& output)>;
    void SetLog(Log log) { log_ = std::move(log); }

    // What scripts see besides `result`: baseUrl, key, page, title, ...
    ScriptInput& input() { return input_; }
    ScriptHost& host() { return host_; }

  private:
    ScriptSource source_;
    ScriptHost& host_;
    ScriptInput input_;
    Log log_;
};

}  // namespace vazoz::rules
