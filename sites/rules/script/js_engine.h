// Runs a book source's scripts in SpiderMonkey. Each thread that runs scripts keeps one engine
// context of its own, made at its first script and freed when the thread ends; in it every
// source has a global of its own (the helpers, then its jsLib) and its scripts compiled once.
//
// A script is a stranger's code: it has the language and the helpers of script_helpers.h,
// nothing of files, processes or the environment; its heap is capped and its time too, and
// reaching either, throwing, or running out of stack ends it with a typed failure.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "sites/rules/engine/rule_error.h"
#include "sites/rules/engine/script_evaluator.h"
#include "sites/rules/script/script_host.h"

namespace vazoz::rules {

struct ScriptSource {
    std::string key;  // bookSourceUrl: what tells one source's global from another's
    std::string name;
    std::string jsLib;  // run once in the source's global before any of its scripts
};

struct ScriptInput {
    ScriptValue result;
    std::string baseUrl;
    std::string key;
    int page = 1;
    std::string title, src, nextChapterUrl;
};

struct ScriptLimits {
    std::chrono::milliseconds time{1000};  // one evaluation; requests in it are not counted
    std::size_t heapBytes = 64u << 20;     // the context's heap, for all its sources
    std::size_t resultBytes = 64u << 20;   // a string a script hands out or to a helper
    int requests = 64;                     // requests of one evaluation
};

// The value of the script's last statement: null for undefined or null, JSON for an object or
// an array, else its text. Failures: kTimeLimit "脚本超时", kTooLarge "脚本内存超限" (and for a
// value past resultBytes), kScriptError with the script's message or its syntax error.
Expected<ScriptValue, RuleError> RunScript(const ScriptSource& source, std::string_view code,
                                           const ScriptInput& input, ScriptHost& host,
                                           const ScriptLimits& limits = {});

}  // namespace vazoz::rules
