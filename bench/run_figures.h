// Figures of a benchmark's repetitions: the fastest, the median and the slowest.
#pragma once

#include <algorithm>
#include <vector>

namespace vazoz::bench {

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double Fastest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

inline double Slowest(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

}  // namespace vazoz::bench
