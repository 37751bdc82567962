#include "text/time_text.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

namespace vazoz {
namespace {

enum Field { kYear, kMonth, kDay, kHour, kMinute, kSecond };

// The fields that each `part` shows, always a run of the six in their order.
struct FieldRun {
    int first;
    int last;
};
constexpr FieldRun kParts[] = {
    {kYear, kSecond}, {kYear, kDay},    {kMonth, kDay},
    {kHour, kSecond}, {kHour, kMinute}, {kMinute, kSecond},
};

// How each `style` joins the fields: between two date fields, between two time fields, and
// between the date and the time. Style 0 puts a unit character after every field instead.
struct Joints {
    std::string_view date;
    std::string_view time;
    std::string_view between;
};
constexpr Joints kStyles[] = {{"", "", ""}, {"-", ":", " "}, {"/", "/", " "}, {"", "", ""}};
constexpr int kUnitStyle = static_cast<int>(TimeStyle::kUnits);

// 年, 月, 日, 时, 分, 秒 in GBK.
constexpr std::string_view kUnits[] = {"\xC4\xEA", "\xD4\xC2", "\xC8\xD5",
                                       "\xCA\xB1", "\xB7\xD6", "\xC3\xEB"};

std::string_view Unit(int field) {
    return kUnits[field];
}

// "时间_到文本() 命令参数填写有误" in GBK.
constexpr std::string_view kBadSelectors =
    "\xCA\xB1\xBC\xE4_\xB5\xBD\xCE\xC4\xB1\xBE() "
    "\xC3\xFC\xC1\xEE\xB2\xCE\xCA\xFD\xCC\xEE\xD0\xB4\xD3\xD0\xCE\xF3";

bool IsDateField(int field) {
    return field <= kDay;
}

// The platform's standard text: no fill digits, and the time only down to its last non-zero
// field (nothing of it at midnight).
Text DefaultForm(const DateTime& when) {
    const int values[] = {when.year, when.month, when.day, when.hour, when.minute, when.second};
    int last = kDay;
    if (when.second != 0) {
        last = kSecond;
    } else if (when.minute != 0) {
        last = kMinute;
    } else if (when.hour != 0) {
        last = kHour;
    }
    Text out;
    for (int field = kYear; field <= last; ++field) {
        out += std::to_string(values[field]);
        out += Unit(field);
    }
    return out;
}

DateTime FieldsOf(const std::tm& broken) {
    return {broken.tm_year + 1900, broken.tm_mon + 1, broken.tm_mday,
            broken.tm_hour,        broken.tm_min,     broken.tm_sec};
}

}  // namespace

DateTime LocalTime(std::chrono::sys_seconds when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    return FieldsOf(local);
}

DateTime UtcTime(std::chrono::sys_seconds when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return FieldsOf(utc);
}

DateTime LocalNow() {
    return LocalTime(std::chrono::sys_seconds(std::chrono::seconds(std::time(nullptr))));
}

std::array<Text, 6> SplitTime(const DateTime& when) {
    auto twoDigits = [](int n) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%02d", n);
        return Text(buffer);
    };
    return {std::to_string(when.year), twoDigits(when.month),  twoDigits(when.day),
            twoDigits(when.hour),      twoDigits(when.minute), twoDigits(when.second)};
}

Text TimeText(std::optional<DateTime> when, TimeStyle styleChosen, TimePart partChosen) {
    const int style = static_cast<int>(styleChosen);
    const int part = static_cast<int>(partChosen);
    if (part < 0 || part > 5 || style < 0 || style > 3) {
        return Text(kBadSelectors);
    }
    const DateTime time = when ? *when : LocalNow();
    if (partChosen == TimePart::kAll && style == kUnitStyle) {
        return DefaultForm(time);
    }
    const std::array<Text, 6> texts = SplitTime(time);
    const Joints& joints = kStyles[style];
    Text out;
    for (int field = kParts[part].first; field <= kParts[part].last; ++field) {
        if (field > kParts[part].first) {
            out += IsDateField(field)       ? joints.date
                   : IsDateField(field - 1) ? joints.between
                                            : joints.time;
        }
        out += texts[field];
        if (style == kUnitStyle) {
            out += Unit(field);
        }
    }
    return out;
}

}  // namespace vazoz
