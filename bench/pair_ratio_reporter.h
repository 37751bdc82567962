// A benchmark of pairs: each operation of ours beside a baseline doing the same work, run by
// RunPairs and reported with each pair's time over its baseline's.
//
// The report of a benchmark of pairs, "<name>/vazoz" beside "<name>/baseline": the usual table,
// then each pair's time over its baseline's, from the medians when the benchmarks ran with
// repetitions, else from the single runs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <iomanip>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vazoz::bench {

class PairRatioReporter : public benchmark::ConsoleReporter {
  public:
    // `showOurTime`: each ratio is followed by our own time in milliseconds.
    PairRatioReporter(std::vector<std::string> names, bool showOurTime)
        : names_(std::move(names)), showOurTime_(showOurTime) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_[name] = run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Iteration) {
                singles_[name] = run.GetAdjustedRealTime();
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        out << (showOurTime_ ? "\nTime over baseline (and our time):\n"
                             : "\nTime over baseline:\n");
        for (const std::string& name : names_) {
            const double ours = Time(name + "/vazoz");
            const double baseline = Time(name + "/baseline");
            if (ours > 0 && baseline > 0) {
                out << "  " << std::left << std::setw(16) << name << std::fixed
                    << std::setprecision(2) << ours / baseline << "x";
                if (showOurTime_) {
                    out << "  (" << ours / 1000.0 << " ms)";
                }
                out << "\n";
            }
        }
    }

  private:
    double Time(const std::string& name) const {
        const auto median = medians_.find(name);
        if (median != medians_.end()) {
            return median->second;
        }
        const auto single = singles_.find(name);
        return single != singles_.end() ? single->second : 0;
    }

    std::vector<std::string> names_;
    bool showOurTime_;
    std::map<std::string, double> medians_;
    std::map<std::string, double> singles_;
};

// One pair: ours and the baseline, each over an input of `bytes`.
struct BenchPair {
    std::string name;
    std::size_t bytes = 0;
    std::function<void()> ours;
    std::function<void()> baseline;
};

// Registers "<name>/vazoz" and "<name>/baseline" for each pair, runs what the command line asks
// for and reports it; main's exit status.
inline int RunPairs(int argc, char** argv, const std::vector<BenchPair>& pairs, bool showOurTime) {
    std::vector<std::string> names;
    for (const BenchPair& pair : pairs) {
        names.push_back(pair.name);
        auto each = [bytes = pair.bytes](std::function<void()> op) {
            return [op = std::move(op), bytes](benchmark::State& state) {
                for (auto _ : state) {
                    op();
                }
                state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
            };
        };
        benchmark::RegisterBenchmark((pair.name + "/vazoz").c_str(), each(pair.ours))
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((pair.name + "/baseline").c_str(), each(pair.baseline))
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    PairRatioReporter reporter(names, showOurTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace vazoz::bench
