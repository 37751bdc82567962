#include "sites/rules/model/concurrent_rate.h"

#include <charconv>
#include <string>

#include "sites/rules/model/source_text.h"

namespace vazoz::rules {
namespace {

constexpr SitePace kSafePace{1, std::chrono::milliseconds(1000)};
// Beyond a day between requests a value is a mistake, not a pace.
constexpr long long kLongestSpanMs = 24LL * 60 * 60 * 1000;

// A whole decimal number without sign or blanks; nothing for anything else.
std::optional<long long> Number(std::string_view text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

ConcurrentRate ReadConcurrentRate(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) {
        return {};
    }
    const size_t slash = text.find('/');
    const bool single = slash == std::string_view::npos;
    const std::optional<long long> count =
        single ? std::optional<long long>(1) : Number(text.substr(0, slash));
    const std::optional<long long> span = Number(single ? text : text.substr(slash + 1));
    if (!count || !span || *span > kLongestSpanMs || *count > 1000) {
        return {kSafePace, true};
    }
    // "0" and "0/0" set no pace; a count of none in a span, or some in no span, is no pace at all.
    const bool noPace = *span == 0 && (single || *count == 0);
    if (!noPace && (*count == 0 || *span == 0)) {
        return {kSafePace, true};
    }
    if (*span == 0) {
        return {};
    }
    return {SitePace{static_cast<int>(*count), std::chrono::milliseconds(*span)}, false};
}

std::string PaceText(const ConcurrentRate& rate) {
    if (!rate.pace) {
        return "不限";
    }
    return "每 " + std::to_string(rate.pace->per.count()) + " 毫秒最多 " +
           std::to_string(rate.pace->requests) + " 次请求";
}

}  // namespace vazoz::rules
