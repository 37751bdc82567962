/*
 * Stops an evaluation that runs too long or yields too much text by throwing, with the deadline
 * fixed when the Budget is constructed.
 */
#include "sites/rules/engine/rule_budget.h"

namespace vazoz::rules {

void Fail(RuleFailure failure, std::string reason) {
    throw RuleException{RuleError{failure, std::move(reason)}};
}

Budget::Budget(const Limits& limits)
    : limits_(limits), deadline_(std::chrono::steady_clock::now() + limits.timeBudget) {}

void Budget::CheckTime() const {
    if (std::chrono::steady_clock::now() > deadline_) {
        Fail(RuleFailure::kTimeLimit,
             "规则用时超过 " + std::to_string(limits_.timeBudget.count()) + " 毫秒");
    }
}

void Budget::AddOutput(std::size_t bytes) {
    output_ += bytes;
    // The sum never shrinks, and reaching the limit exactly still passes.
    if (output_ > limits_.maxResultBytes) {
        Fail(RuleFailure::kTooLarge,
             "规则结果超过 " + std::to_string(limits_.maxResultBytes >> 20) + " MB");
    }
}

}  // namespace vazoz::rules
