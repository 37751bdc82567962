// How the search over rule sources runs: read from the [书源] section of the settings file,
// each value within its range (a value outside it is taken as the nearest end of the range, a
// value that is no number as the default).
#pragma once

#include <chrono>

#include "text/text.h"

namespace vazoz {

// 同时搜索书源数: how many sources are asked at once.
inline constexpr int kDefaultSourcesInFlight = 16;
inline constexpr int kMinSourcesInFlight = 1;
inline constexpr int kMaxSourcesInFlight = 64;
// 书源超时秒数: how long one source's search may take.
inline constexpr int kDefaultSourceTimeoutSeconds = 15;
inline constexpr int kMinSourceTimeoutSeconds = 1;
inline constexpr int kMaxSourceTimeoutSeconds = 300;

struct SourceSearchSettings {
    int inFlight = kDefaultSourcesInFlight;
    std::chrono::seconds timeout{kDefaultSourceTimeoutSeconds};
};

SourceSearchSettings LoadSourceSearchSettings(const Text& file);
SourceSearchSettings LoadSourceSearchSettings();  // from SettingsFile()

}  // namespace vazoz
