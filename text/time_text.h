// Time stamps of the download log.
#pragma once

#include <array>
#include <chrono>
#include <optional>

#include "text/text.h"

namespace vazoz {

struct DateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The calendar fields of `when` in the local time zone, and in UTC.
DateTime LocalTime(std::chrono::sys_seconds when);
DateTime UtcTime(std::chrono::sys_seconds when);
DateTime LocalNow();

// year (no fill), month, day, hour, minute, second (two digits each).
std::array<Text, 6> SplitTime(const DateTime& when);

// How TimeText joins the fields (shown for 2016-08-19 08:05:03, all fields).
enum class TimeStyle {
    kUnits = 0,    // 2016年8月19日8时5分3秒; with fewer fields two digits each: 08时05分
    kDashes = 1,   // 2016-08-19 08:05:03
    kSlashes = 2,  // 2016/08/19 08/05/03
    kDigits = 3,   // 20160819080503
};

// Which fields TimeText shows, always a run of the six in their order.
enum class TimePart {
    kAll = 0,           // year to second
    kDate = 1,          // year, month, day
    kMonthDay = 2,      // month, day
    kTime = 3,          // hour, minute, second
    kHourMinute = 4,    // hour, minute
    kMinuteSecond = 5,  // minute, second
};

// 时间_到文本: one of 24 shapes, `part` picking the fields and `style` the separators; a value
// outside the enums gives the error text "时间_到文本() 命令参数填写有误". No time given: the
// current local time.
Text TimeText(std::optional<DateTime> when = std::nullopt, TimeStyle style = TimeStyle::kUnits,
              TimePart part = TimePart::kAll);

}  // namespace vazoz
