// How often a source's site may be asked, as its concurrentRate says:
//
//   "1000"     at least 1000 ms between two requests
//   "3/1000"   no more than three requests within any 1000 ms
//
// The first is the second with one request, so both are one pace. An empty value (or "0") sets
// no pace of its own. A value that is neither form is read as one request a second, the safe
// reading of a rate the file meant to set.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace vazoz::rules {

struct SitePace {
    int requests = 1;                 // at most this many requests
    std::chrono::milliseconds per{};  // within any span this long
    bool operator==(const SitePace&) const = default;
};

struct ConcurrentRate {
    std::optional<SitePace> pace;  // nothing: no pace of the source's own
    bool malformed = false;        // the value was read as one request a second
    bool operator==(const ConcurrentRate&) const = default;
};

ConcurrentRate ReadConcurrentRate(std::string_view text);

// "每 1000 毫秒最多 3 次请求", "每 1000 毫秒最多 1 次请求", or "不限" without a pace.
std::string PaceText(const ConcurrentRate& rate);

}  // namespace vazoz::rules
