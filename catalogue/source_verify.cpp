#include "catalogue/source_verify.h"

#include <mutex>

#include "base/bounded_pool.h"
#include "sites/rules/model/source_groups.h"
#include "sites/rules/run/run_failure.h"

namespace vazoz {
namespace {

using Clock = std::chrono::steady_clock;

VerifyOutcome Failed(VerifyStep step, std::string reason) {
    return {false, {}, step, std::move(reason)};
}

VerifyOutcome RunSteps(rules::SourceRunner& runner, std::string_view word, StopToken stop) {
    const auto hits = runner.Search(word, stop);
    if (!hits) {
        return Failed(VerifyStep::kSearch, rules::RunFailureText(hits.error()));
    }
    if (hits->empty()) {
        return Failed(VerifyStep::kSearch, "没有结果");
    }
    const auto details = runner.Details(hits->front().bookUrl, stop);
    if (!details) {
        return Failed(VerifyStep::kDetails, rules::RunFailureText(details.error()));
    }
    const auto chapters = runner.Chapters(details->tocUrl, stop);
    if (!chapters) {
        return Failed(VerifyStep::kList, rules::RunFailureText(chapters.error()));
    }
    if (chapters->empty()) {
        return Failed(VerifyStep::kList, "没有章节");
    }
    const std::string next = chapters->size() > 1 ? (*chapters)[1].url : std::string();
    const auto text = runner.ChapterText(chapters->front().url, next, stop);
    if (!text) {
        return Failed(VerifyStep::kChapter, rules::RunFailureText(text.error()));
    }
    if (text->empty()) {
        return Failed(VerifyStep::kChapter, "没有正文");
    }
    return {true, {}, VerifyStep::kSearch, {}};
}

}  // namespace

std::string_view VerifyStepName(VerifyStep step) {
    switch (step) {
        case VerifyStep::kSearch:
            return "搜索";
        case VerifyStep::kDetails:
            return "详情";
        case VerifyStep::kList:
            return "目录";
        case VerifyStep::kChapter:
            return "正文";
    }
    return {};
}

VerifyOutcome VerifySource(const rules::RuleSource& source, std::string_view word,
                           std::chrono::milliseconds timeout, StopToken stop) {
    const Clock::time_point start = Clock::now();
    // One runner for the four steps, as a reader's book keeps what its search put.
    rules::SourceRunner runner(source, timeout);
    VerifyOutcome outcome = RunSteps(runner, word, stop);
    outcome.time = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    return outcome;
}

std::string VerifyText(const VerifyOutcome& outcome) {
    if (outcome.works) {
        return "可用（" + std::to_string(outcome.time.count()) + " ms）";
    }
    return "失效：" + std::string(VerifyStepName(outcome.step)) + "（" + outcome.reason + "）";
}

void VerifySources(
    const std::vector<rules::RuleSource>& sources, std::string_view word, int inFlight,
    std::chrono::milliseconds timeout,
    const std::function<void(const rules::RuleSource&, const VerifyOutcome&)>& report,
    StopToken stop) {
    std::mutex reporting;
    RunOnBoundedPool(
        sources.size(), inFlight,
        [&](size_t i) {
            const VerifyOutcome outcome = VerifySource(sources[i], word, timeout, stop);
            if (stop.stop_requested()) {
                return;
            }
            const std::lock_guard lock(reporting);
            report(sources[i], outcome);
        },
        stop);
}

bool MarkVerified(rules::RuleSource& source, const VerifyOutcome& outcome) {
    const std::string group = rules::WithGroup(source.group, rules::kBrokenGroup, !outcome.works);
    const long long time = outcome.time.count();
    const bool changed = group != source.group || time != source.respondTime;
    source.group = group;
    source.respondTime = time;
    return changed;
}

}  // namespace vazoz
