// Hostile inputs must stay cheap: the wall-clock seconds one call takes, for a generous bound
// that only a super-linear path can exceed.
#pragma once

#include <chrono>
#include <utility>

#include "tests/support/build_kind.h"

namespace vazoz::test {

// Far above what a linear pass over a megabyte takes, in this kind of build.
inline constexpr double kMegabyteSeconds = 1.0 * kSlowness;

template <typename Call>
double SecondsOf(Call&& call) {
    const auto begin = std::chrono::steady_clock::now();
    std::forward<Call>(call)();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

}  // namespace vazoz::test
