// Time stamps of the download log.
#pragma once

#include <array>
#include <optional>

#include "text/text.h"

namespace vazoz {

struct DateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

DateTime LocalNow();

// year (no fill), month, day, hour, minute, second (two digits each).
std::array<Text, 6> SplitTime(const DateTime& when);

// 时间_到文本: one of 24 shapes: `part` 0..5 picks the fields, `style` 0..3 the separators; outside
// those ranges the error text "时间_到文本() 命令参数填写有误". No time given: the current local
// time.
Text TimeText(std::optional<DateTime> when = std::nullopt, int style = 0, int part = 0);

}  // namespace vazoz
