// Why running a source gave nothing: the typed cause, kept typed until it is shown.
#pragma once

#include <string>
#include <string_view>

#include "net/page_fetcher.h"
#include "sites/rules/engine/rule_error.h"
#include "sites/rules/request/request_description.h"
#include "text/expected.h"

namespace vazoz::rules {

// The field of a kRule failure whose page the engine could not take (past a limit).
inline constexpr std::string_view kPageField = "页面";

struct RunFailure {
    enum Kind {
        kPage,       // a page did not arrive: `page` and `status` say why
        kRequest,    // a URL or its options cannot be made into a request: `request`
        kRule,       // a rule cannot be read or its evaluation failed: `field` and `rule`
        kNothing,    // a rule every result needs gave nothing: `field`
        kPageLimit,  // the pages went on past `limit`, of a chapter list or a chapter: `field`
        kTimeout,    // the call used up its time before its last page
        kStopped,    // a stop request ended it
    } kind = kPage;
    std::string url;    // the page concerned (what was fetched, or what a rule ran on)
    std::string field;  // "ruleToc.chapterList", for kRule and kNothing; the next-page rule
                        // for kPageLimit
    PageFailure page = PageFailure::kConnection;
    long status = 0;
    RequestFault request;
    RuleError rule;
    int limit = 0;  // kPageLimit: the pages allowed
};

template <typename T>
using RunResult = Expected<T, RunFailure>;

// The reason as the person who reads a source's report reads it, UTF-8, with the address.
std::string RunFailureText(const RunFailure& failure);

// True when the same call may come out otherwise if asked again: the network's failures and a
// call out of time; what the rules read of a page that arrived would read the same.
bool MayPassAgain(const RunFailure& failure);

// The reason as a download's log line gives it, UTF-8, without the address: the rule it names
// ("正文规则无结果（ruleContent.content）", "规则出错：ruleContent.replaceRegex（…）"), the
// request's fault, the limit ("目录超过 1000 页"), or the network's reason.
std::string RunFailureReason(const RunFailure& failure);

}  // namespace vazoz::rules
