// The memory one benchmark run takes, measured for that run alone: before it, what earlier runs
// freed goes back to the kernel and the kernel's high-water mark of the process starts anew at
// its resident size; after it, the mark is the run's peak. The runs of one program leave their
// own memory behind (a stand-in's catalogue, libcurl's and SQLite's caches), so the peak is
// given together with its rise above the size at the start, which is what the run itself took.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace vazoz::bench {

inline constexpr double kMegabyte = 1024.0 * 1024.0;

// Counter names every run reports; the reporter prints them for every benchmark.
inline constexpr const char* kPeakCounter = "peak_MB";
inline constexpr const char* kRiseCounter = "rise_MB";

class RunMemory {
  public:
    // Call with the timing paused.
    void Start();
    // Call with the timing paused, after the run.
    void Stop();
    // The highest peak and rise of every Start/Stop pair so far, as counters of the run; none
    // when the kernel refused a reset, as the peak would then be an earlier run's.
    void Report(benchmark::State& state) const;

    // The peak of the whole process up to now, over every run and what came between them.
    static std::int64_t ProcessPeakBytes();

  private:
    std::int64_t before_ = 0;
    std::int64_t peak_ = 0;
    std::int64_t rise_ = 0;
    bool reset_ = true;  // every reset so far was made
};

}  // namespace vazoz::bench
