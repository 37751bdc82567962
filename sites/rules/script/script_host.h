// What a book-source script reaches beyond its own values: the book's variables, the source's
// own, a cache, the rule engine, the network and the cookie jar, each through the caller. The
// helpers (script_helpers.h) work on this alone, so they are tested without a script engine;
// whatever is left null here is not there for the script, and a helper that needs it fails.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sites/rules/engine/rule_error.h"
#include "sites/rules/engine/rule_eval.h"

namespace vazoz::rules {

struct ScriptBook {
    std::string name, author, bookUrl, tocUrl, kind, intro, coverUrl, lastChapter, wordCount;
};

struct ScriptChapter {
    std::string title, url;
    int index = 0;
};

// A request a script makes: `url` in the rule format ("address" or "address,{options}"),
// `headers` a JSON object (or empty).
struct ScriptRequest {
    std::string method;  // "GET", "POST", "HEAD"
    std::string url;
    std::string body;
    std::string headers;
};

struct ScriptResponse {
    long code = 0;
    std::string url;      // after redirects
    std::string body;     // UTF-8
    std::string headers;  // the raw header block of the last answer
};

// A request's answer, or why there is none (a refusal names the address).
struct ScriptFetch {
    bool ok = false;
    ScriptResponse response;
    std::string error;
};

// What `java.getString` and its kin ask of the rule engine: the rule's values over `content`
// (the script's own content when `content` is null), as text, a list or the items' HTML.
enum class RuleAsk { kString, kStrings, kElements };
using RuleBridge = std::function<Expected<std::vector<std::string>, RuleError>(
    RuleAsk ask, std::string_view rule, const std::string* content)>;

struct ScriptHost {
    std::string sourceKey;                  // bookSourceUrl
    std::string sourceName;                 // bookSourceName
    Variables* variables = nullptr;         // the book's: java.put / java.get, book.*Variable
    std::string* sourceVariable = nullptr;  // source.getVariable / setVariable
    Variables* cache = nullptr;             // cache.get / put
    ScriptBook book;
    ScriptChapter chapter;
    std::function<void(std::string_view line)> log;  // java.log, java.toast
    std::function<ScriptFetch(const ScriptRequest&)> fetch;
    RuleBridge rules;
    // The content `java.setContent` gave, which later rule calls read.
    std::string content;
    bool contentSet = false;
    // cookie.getCookie(url), cookie.setCookie(url, text), cookie.removeCookie(url)
    std::function<std::string(std::string_view url)> getCookie;
    std::function<void(std::string_view url, std::string_view cookie)> setCookie;
    std::function<void(std::string_view url)> removeCookie;
};

}  // namespace vazoz::rules
