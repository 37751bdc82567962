// What one evaluation may still spend: time, and bytes of output. Inside the engine a limit that
// is reached throws RuleException; every entry point catches it and returns it as a RuleError.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "sites/rules/engine/rule_error.h"
#include "sites/rules/engine/rule_limits.h"

namespace vazoz::rules {

struct RuleException {
    RuleError error;
};

[[noreturn]] void Fail(RuleFailure failure, std::string reason);

class Budget {
  public:
    explicit Budget(const Limits& limits);

    const Limits& limits() const { return limits_; }
    std::chrono::steady_clock::time_point deadline() const { return deadline_; }

    // Fails once the time is up. Reads the clock on every 256th call, so loops may call it for
    // every node they visit.
    void Tick() {
        if (++ticks_ % 256 == 0) {
            CheckTime();
        }
    }
    void CheckTime() const;

    // Counts text an evaluation produces; fails past Limits::maxResultBytes.
    void AddOutput(std::size_t bytes);

  private:
    const Limits& limits_;
    std::chrono::steady_clock::time_point deadline_;
    std::size_t ticks_ = 0;
    std::size_t output_ = 0;
};

}  // namespace vazoz::rules
