#include "bench/run_memory.h"

#include <malloc.h>

#include <algorithm>

#include "tests/support/peak_memory.h"

namespace vazoz::bench {
namespace {

// Each reset starts a new mark; the highest one seen before a reset or after a run is kept
// here.
std::int64_t& EarlierMarks() {
    static std::int64_t highest = 0;
    return highest;
}

}  // namespace

void RunMemory::Start() {
    EarlierMarks() = std::max(EarlierMarks(), test::PeakMemoryBytes());
    ::malloc_trim(0);
    before_ = test::ResidentBytes();
    reset_ = test::ResetPeakMemory() && reset_;
}

void RunMemory::Stop() {
    const std::int64_t peak = test::PeakMemoryBytes();
    EarlierMarks() = std::max(EarlierMarks(), peak);
    peak_ = std::max(peak_, peak);
    rise_ = std::max(rise_, peak - before_);
}

void RunMemory::Report(benchmark::State& state) const {
    if (!reset_) {
        return;
    }
    state.counters[kPeakCounter] = static_cast<double>(peak_) / kMegabyte;
    state.counters[kRiseCounter] = static_cast<double>(rise_) / kMegabyte;
}

std::int64_t RunMemory::ProcessPeakBytes() {
    return std::max(EarlierMarks(), test::PeakMemoryBytes());
}

}  // namespace vazoz::bench
