#include "settings/source_search_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "net/encoding.h"
#include "settings/ini_file.h"
#include "tests/support/scratch_folder.h"

namespace vazoz {
namespace {

struct ValueCase {
    const char* name;
    const char* inFlight;  // as written in the file; nullptr: no line
    const char* timeout;
    int expectedInFlight;
    int expectedSeconds;
};

class SourceSearchSettingsTest : public testing::TestWithParam<ValueCase> {};

// Each value is kept within its range, and a value that is no number counts as missing.
TEST_P(SourceSearchSettingsTest, ReadsEachValueWithinItsRange) {
    const ValueCase& c = GetParam();
    test::ScratchFolder folder;
    const Text file = (folder.path() / "vazoz.ini").string();
    WriteSetting(file, "other", "x", "1");
    if (c.inFlight != nullptr) {
        WriteSetting(file, Utf8ToGbk("书源"), Utf8ToGbk("同时搜索书源数"), c.inFlight);
    }
    if (c.timeout != nullptr) {
        WriteSetting(file, Utf8ToGbk("书源"), Utf8ToGbk("书源超时秒数"), c.timeout);
    }
    const SourceSearchSettings settings = LoadSourceSearchSettings(file);
    EXPECT_EQ(settings.inFlight, c.expectedInFlight);
    EXPECT_EQ(settings.timeout.count(), c.expectedSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SourceSearchSettingsTest,
    testing::Values(ValueCase{"Missing", nullptr, nullptr, 16, 15},
                    ValueCase{"Given", "4", "2", 4, 2}, ValueCase{"BelowRange", "0", "-3", 1, 1},
                    ValueCase{"AboveRange", "65", "99999999999999999999", 64, 300},
                    ValueCase{"NoNumber", "many", "3s", 16, 15}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vazoz
