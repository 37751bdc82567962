// The check of which sources still work (校验): each source's search for a word, then its first
// hit's book page, chapter list and first chapter, as a reader would meet them. Texts are UTF-8.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "net/stop.h"
#include "sites/rules/model/source_model.h"
#include "sites/rules/run/source_runner.h"

namespace vazoz {

// The word a check searches for when none is given: a common one, as the community's reader
// uses.
inline constexpr std::string_view kVerifyWord = "我的";

enum class VerifyStep { kSearch, kDetails, kList, kChapter };

// "搜索", "详情", "目录", "正文".
std::string_view VerifyStepName(VerifyStep step);

struct VerifyOutcome {
    bool works = false;
    std::chrono::milliseconds time{0};      // the whole check's
    VerifyStep step = VerifyStep::kSearch;  // the step that failed, when it does not work
    std::string reason;                     // why that step failed
};

// The four steps of `source`, each a call bounded by `timeout`. A stop ends it as it is; its
// outcome is then of no use.
VerifyOutcome VerifySource(const rules::RuleSource& source, std::string_view word,
                           std::chrono::milliseconds timeout, StopToken stop = {});

// "可用（<ms> ms）", or "失效：<step>（<reason>）".
std::string VerifyText(const VerifyOutcome& outcome);

// Checks every source, at most `inFlight` at once; `report` is called once for each source as its
// check ends, one call at a time, on a worker thread; nothing is reported of a check a stop ended.
void VerifySources(
    const std::vector<rules::RuleSource>& sources, std::string_view word, int inFlight,
    std::chrono::milliseconds timeout,
    const std::function<void(const rules::RuleSource&, const VerifyOutcome&)>& report,
    StopToken stop = {});

// The source as a check leaves it: its respondTime the check's time, and in the group 失效 exactly
// when it does not work. True when that changed anything.
bool MarkVerified(rules::RuleSource& source, const VerifyOutcome& outcome);

}  // namespace vazoz
