// What the rule engine asks of a script engine, which it does not know: the engine room is
// below the script room, which implements this (see script/js_script_evaluator.h).
#pragma once

#include <string>
#include <string_view>

#include "sites/rules/engine/rule_error.h"
#include "text/expected.h"

namespace vazoz::rules {

// A value going into a script (`result`) or coming out of one.
struct ScriptValue {
    enum class Kind { kNull, kText, kJson };
    Kind kind = Kind::kText;
    std::string text;  // kJson: JSON text of an array or an object
};

class ScriptEvaluator {
  public:
    virtual ~ScriptEvaluator() = default;
    // The value of `code` run with `result`; a failure says why (time, memory, a throw).
    virtual Expected<ScriptValue, RuleError> Run(std::string_view code,
                                                 const ScriptValue& result) = 0;
};

}  // namespace vazoz::rules
