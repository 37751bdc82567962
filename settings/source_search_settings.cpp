#include "settings/source_search_settings.h"

#include <algorithm>
#include <charconv>

#include "net/encoding.h"
#include "settings/ini_file.h"
#include "settings/paths.h"

namespace vazoz {
namespace {

// The whole value as a decimal number within [low, high]; `fallback` when it is none.
int ReadNumber(const Text& file, const Text& key, int fallback, int low, int high) {
    const Text value = ReadSetting(file, Utf8ToGbk("书源"), key);
    long long number = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, number);
    if (value.empty() || error == std::errc::invalid_argument || stop != end) {
        return fallback;
    }
    if (error == std::errc::result_out_of_range) {
        return value.front() == '-' ? low : high;
    }
    return static_cast<int>(std::clamp<long long>(number, low, high));
}

}  // namespace

SourceSearchSettings LoadSourceSearchSettings(const Text& file) {
    SourceSearchSettings settings;
    settings.inFlight = ReadNumber(file, Utf8ToGbk("同时搜索书源数"), kDefaultSourcesInFlight,
                                   kMinSourcesInFlight, kMaxSourcesInFlight);
    settings.timeout = std::chrono::seconds(
        ReadNumber(file, Utf8ToGbk("书源超时秒数"), kDefaultSourceTimeoutSeconds,
                   kMinSourceTimeoutSeconds, kMaxSourceTimeoutSeconds));
    return settings;
}

SourceSearchSettings LoadSourceSearchSettings() {
    return LoadSourceSearchSettings(SettingsFile());
}

}  // namespace vazoz
