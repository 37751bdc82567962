#include "text/time_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>

#include "net/encoding.h"

namespace vazoz {
namespace {

constexpr DateTime kSample{2016, 8, 19, 8, 5, 3};

struct ShapeCase {
    DateTime when;
    int part;
    int style;
    const char* expected;  // UTF-8; the result is GBK
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << "part " << c.part << " style " << c.style << " -> " << c.expected;
}

class TimeTextShapes : public ::testing::TestWithParam<ShapeCase> {};

std::string Signed(int value) {
    return value < 0 ? "Minus" + std::to_string(-static_cast<long long>(value))
                     : std::to_string(value);
}

// "At20160819080503Part0Style1": the moment, then the part and the style asked for.
std::string ShapeName(const ::testing::TestParamInfo<ShapeCase>& info) {
    const ShapeCase& c = info.param;
    std::string name = "At" + std::to_string(c.when.year);
    for (const int field : {c.when.month, c.when.day, c.when.hour, c.when.minute, c.when.second}) {
        name += (field < 10 ? "0" : "") + std::to_string(field);
    }
    return name + "Part" + Signed(c.part) + "Style" + Signed(c.style);
}

TEST_P(TimeTextShapes, GivesTheShapeOfPartAndStyle) {
    const ShapeCase& c = GetParam();
    EXPECT_EQ(TimeText(c.when, static_cast<TimeStyle>(c.style), static_cast<TimePart>(c.part)),
              Utf8ToGbk(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    AllShapes, TimeTextShapes,
    ::testing::Values(
        ShapeCase{kSample, 0, 0, "2016年8月19日8时5分3秒"},
        ShapeCase{kSample, 0, 1, "2016-08-19 08:05:03"},
        ShapeCase{kSample, 0, 2, "2016/08/19 08/05/03"}, ShapeCase{kSample, 0, 3, "20160819080503"},
        ShapeCase{kSample, 1, 0, "2016年08月19日"}, ShapeCase{kSample, 1, 1, "2016-08-19"},
        ShapeCase{kSample, 1, 2, "2016/08/19"}, ShapeCase{kSample, 1, 3, "20160819"},
        ShapeCase{kSample, 2, 0, "08月19日"}, ShapeCase{kSample, 2, 1, "08-19"},
        ShapeCase{kSample, 2, 2, "08/19"}, ShapeCase{kSample, 2, 3, "0819"},
        ShapeCase{kSample, 3, 0, "08时05分03秒"}, ShapeCase{kSample, 3, 1, "08:05:03"},
        ShapeCase{kSample, 3, 2, "08/05/03"}, ShapeCase{kSample, 3, 3, "080503"},
        ShapeCase{kSample, 4, 0, "08时05分"}, ShapeCase{kSample, 4, 1, "08:05"},
        ShapeCase{kSample, 4, 2, "08/05"}, ShapeCase{kSample, 4, 3, "0805"},
        ShapeCase{kSample, 5, 0, "05分03秒"}, ShapeCase{kSample, 5, 1, "05:03"},
        ShapeCase{kSample, 5, 2, "05/03"}, ShapeCase{kSample, 5, 3, "0503"}),
    ShapeName);

// The default form drops the fill digits and stops after the last non-zero time field.
INSTANTIATE_TEST_SUITE_P(
    DefaultForm, TimeTextShapes,
    ::testing::Values(ShapeCase{{2016, 8, 19, 8, 5, 0}, 0, 0, "2016年8月19日8时5分"},
                      ShapeCase{{2016, 8, 19, 8, 0, 0}, 0, 0, "2016年8月19日8时"},
                      ShapeCase{{2016, 8, 19, 0, 0, 0}, 0, 0, "2016年8月19日"},
                      ShapeCase{{2016, 8, 19, 8, 0, 3}, 0, 0, "2016年8月19日8时0分3秒"},
                      ShapeCase{{2016, 8, 19, 0, 5, 0}, 0, 0, "2016年8月19日0时5分"},
                      ShapeCase{{2016, 12, 31, 23, 59, 59}, 0, 0, "2016年12月31日23时59分59秒"}),
    ShapeName);

INSTANTIATE_TEST_SUITE_P(
    Edges, TimeTextShapes,
    ::testing::Values(ShapeCase{{2016, 8, 19, 0, 0, 0}, 0, 1, "2016-08-19 00:00:00"},
                      ShapeCase{{2016, 12, 31, 23, 59, 59}, 3, 3, "235959"},
                      ShapeCase{{2016, 12, 31, 23, 59, 59}, 2, 0, "12月31日"},
                      ShapeCase{{999, 8, 19, 8, 5, 3}, 0, 0, "999年8月19日8时5分3秒"},
                      ShapeCase{{999, 8, 19, 8, 5, 3}, 0, 1, "999-08-19 08:05:03"},
                      ShapeCase{{999, 8, 19, 8, 5, 3}, 0, 2, "999/08/19 08/05/03"},
                      ShapeCase{{999, 8, 19, 8, 5, 3}, 0, 3, "9990819080503"},
                      ShapeCase{{999, 8, 19, 8, 5, 3}, 1, 0, "999年08月19日"},
                      ShapeCase{{999, 8, 19, 8, 5, 3}, 1, 1, "999-08-19"},
                      ShapeCase{{999, 8, 19, 8, 5, 3}, 1, 2, "999/08/19"},
                      ShapeCase{{999, 8, 19, 8, 5, 3}, 1, 3, "9990819"}),
    ShapeName);

INSTANTIATE_TEST_SUITE_P(
    BadSelectors, TimeTextShapes,
    ::testing::Values(ShapeCase{kSample, 6, 0, "时间_到文本() 命令参数填写有误"},
                      ShapeCase{kSample, 6, 3, "时间_到文本() 命令参数填写有误"},
                      ShapeCase{kSample, 0, 4, "时间_到文本() 命令参数填写有误"},
                      ShapeCase{kSample, -1, 1, "时间_到文本() 命令参数填写有误"},
                      ShapeCase{kSample, 1, -1, "时间_到文本() 命令参数填写有误"},
                      ShapeCase{kSample, INT_MIN, INT_MAX, "时间_到文本() 命令参数填写有误"}),
    ShapeName);

TEST(SplitTimeTest, FillsEverythingButTheYearToTwoDigits) {
    EXPECT_EQ(SplitTime(kSample), (std::array<Text, 6>{"2016", "08", "19", "08", "05", "03"}));
    EXPECT_EQ(SplitTime({7, 12, 1, 23, 0, 59}),
              (std::array<Text, 6>{"7", "12", "01", "23", "00", "59"}));
}

// The EPUB's modification stamp is built from these fields; 1471593903 is 2016-08-19 08:05:03 UTC.
TEST(UtcTimeTest, GivesTheCalendarFieldsInUtc) {
    const std::chrono::sys_seconds when{std::chrono::seconds(1471593903)};
    const DateTime utc = UtcTime(when);
    EXPECT_EQ(TimeText(utc, TimeStyle::kDashes, TimePart::kAll), "2016-08-19 08:05:03");
    EXPECT_EQ(TimeText(UtcTime(std::chrono::sys_seconds{}), TimeStyle::kDashes),
              "1970-01-01 00:00:00");
}

std::string LocalStamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

// Without a time the current local time is shown; the clock may tick between the readings.
TEST(TimeTextNowTest, WithoutATimeShowsTheCurrentLocalTime) {
    const std::time_t before = std::time(nullptr);
    const DateTime nowBefore = LocalNow();
    const Text stamp = TimeText(std::nullopt, TimeStyle::kDashes, TimePart::kAll);
    const Text plain = TimeText();
    const DateTime nowAfter = LocalNow();
    const std::time_t after = std::time(nullptr);

    EXPECT_TRUE(stamp == LocalStamp(before) || stamp == LocalStamp(after)) << stamp;
    EXPECT_TRUE(plain == TimeText(nowBefore, TimeStyle::kUnits, TimePart::kAll) ||
                plain == TimeText(nowAfter, TimeStyle::kUnits, TimePart::kAll));
}

}  // namespace
}  // namespace vazoz
