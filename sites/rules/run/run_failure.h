// Why running a source gave nothing: the typed cause, kept typed until it is shown.
#pragma once

#include <string>

#include "net/page_fetcher.h"
#include "sites/rules/engine/rule_error.h"
#include "sites/rules/request/request_description.h"
#include "text/expected.h"

namespace vazoz::rules {

struct RunFailure {
    enum Kind {
        kPage,       // a page did not arrive: `page` and `status` say why
        kRequest,    // a URL or its options cannot be made into a request: `request`
        kRule,       // a rule cannot be read or its evaluation failed: `field` and `rule`
        kNothing,    // a rule every result needs gave nothing: `field`
        kPageLimit,  // the pages went on past the limit of a chapter list or a chapter
        kTimeout,    // the call used up its time before its last page
        kStopped,    // a stop request ended it
    } kind = kPage;
    std::string url;    // the page concerned (what was fetched, or what a rule ran on)
    std::string field;  // "ruleToc.chapterList", for kRule and kNothing
    PageFailure page = PageFailure::kConnection;
    long status = 0;
    RequestFault request;
    RuleError rule;
};

template <typename T>
using RunResult = Expected<T, RunFailure>;

// The reason as the person who reads a source's report reads it, UTF-8, with the address.
std::string RunFailureText(const RunFailure& failure);

}  // namespace vazoz::rules
