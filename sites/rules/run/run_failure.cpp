/*
 * Words a typed failure for two readers and tells whether asking again may help. RunFailureText
 * adds the page's address where there is one, while RunFailureReason leaves it out and names the
 * group of rules instead. Both return UTF-8, so the GBK text of FailureReason is converted on the
 * way.
 */
#include "sites/rules/run/run_failure.h"

#include "net/encoding.h"
#include "net/page_failure_reason.h"

namespace vazoz::rules {

std::string RunFailureText(const RunFailure& failure) {
    // Carries its own colon, so a failure without an address ends cleanly and not in a bare "：".
    const std::string at = failure.url.empty() ? std::string() : "：" + failure.url;
    switch (failure.kind) {
        case RunFailure::kPage:
            return "页面没有取到" + at + "（" +
                   GbkToUtf8(FailureReason(failure.page, failure.status)) + "）";
        case RunFailure::kRequest:
            return "无法发出请求" + at + "（" + RequestFaultText(failure.request) + "）";
        case RunFailure::kRule:
            return "规则出错：" + failure.field + "（" + failure.rule.reason + "）" + at;
        case RunFailure::kNothing:
            return "规则没有取到内容：" + failure.field + at;
        case RunFailure::kPageLimit:
            return "页数超过上限" + at;
        case RunFailure::kTimeout:
            return "超时" + at;
        case RunFailure::kStopped:
            return "已停止";
    }
    // Reached only by a value outside the enumerators; a new kind needs a case in both switches,
    // or its reason comes out empty.
    return {};
}

bool MayPassAgain(const RunFailure& failure) {
    return failure.kind == RunFailure::kPage || failure.kind == RunFailure::kTimeout;
}

namespace {

// What a group of rules reads, as a person names it.
std::string SubjectOf(std::string_view field) {
    if (field.starts_with("ruleContent.")) {
        return "正文";
    }
    if (field.starts_with("ruleToc.")) {
        return "目录";
    }
    if (field.starts_with("ruleBookInfo.")) {
        return "详情";
    }
    if (field.starts_with("ruleSearch.")) {
        return "搜索";
    }
    // For another prefix the subject is empty and the caller's sentence starts at its next word,
    // as in "规则无结果（…）".
    return {};
}

}  // namespace

std::string RunFailureReason(const RunFailure& failure) {
    switch (failure.kind) {
        case RunFailure::kPage:
            return GbkToUtf8(FailureReason(failure.page, failure.status));
        case RunFailure::kRequest:
            return RequestFaultText(failure.request);
        case RunFailure::kRule:
            // A page the engine cannot take (past its node or nesting limit) says so itself.
            if (failure.field == kPageField) {
                return failure.rule.reason;
            }
            return "规则出错：" + failure.field + "（" + failure.rule.reason + "）";
        case RunFailure::kNothing:
            return SubjectOf(failure.field) + "规则无结果（" + failure.field + "）";
        case RunFailure::kPageLimit:
            // With field "ruleToc.nextTocUrl" and limit 1000 this gives "目录超过 1000 页"; the field
            // serves only to pick the subject.
            return SubjectOf(failure.field) + "超过 " + std::to_string(failure.limit) + " 页";
        case RunFailure::kTimeout:
            return "超时";
        case RunFailure::kStopped:
            return "已停止";
    }
    return {};
}

}  // namespace vazoz::rules
