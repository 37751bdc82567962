// Waiting in a test for a state that another thread or process brings about: asked again and
// again until it holds, never assumed after a sleep, and given as long as this build needs.
#pragma once

#include <chrono>
#include <thread>

#include "tests/support/build_kind.h"

namespace vazoz::test {

// How long a test waits for a state that a plain build reaches in a moment; a state that is
// never reached fails the test after this, stretched by kSlowness.
inline constexpr std::chrono::milliseconds kPatience{20'000};

// `limit` as long as it lasts in this kind of build.
inline std::chrono::milliseconds Stretched(std::chrono::milliseconds limit) {
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(
        static_cast<double>(limit.count()) * kSlowness));
}

// Asks `condition` every few milliseconds until it holds (true) or `limit`, stretched by the
// build's slowness, has passed (false, after asking once more).
template <class Condition>
bool Eventually(Condition&& condition, std::chrono::milliseconds limit = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + Stretched(limit);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return static_cast<bool>(condition());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace vazoz::test
