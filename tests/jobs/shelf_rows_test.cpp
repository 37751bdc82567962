#include "jobs/shelf_rows.h"

#include <gtest/gtest.h>

#include <ctime>

#include "net/encoding.h"
#include "tests/shelf/shelf_test_files.h"
#include "tests/support/scratch_folder.h"

namespace vazoz {
namespace {

using std::chrono::sys_seconds;

// Time stamps are shown in local time: the zone is fixed for the test (UTC+8, no daylight time).
class FixedZone {
  public:
    FixedZone() : zone_("TZ", "CST-8") { tzset(); }
    FixedZone(const FixedZone&) = delete;
    FixedZone& operator=(const FixedZone&) = delete;
    ~FixedZone() { tzset(); }

  private:
    test::ScopedEnv zone_;
};

struct RowCase {
    const char* name;
    int written;
    int listed;
    bool complete;
    std::optional<sys_seconds> updated;
    const char* chapters;
    const char* state;
    const char* shownTime;
};

class ShelfRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(ShelfRowTest, ColumnsShowTheEntry) {
    const FixedZone zone;
    const RowCase& c = GetParam();
    ShelfEntry entry;
    entry.id = 7;
    entry.novel = test::SampleNovel("1", Gbk("乐文"));
    entry.chaptersWritten = c.written;
    entry.listedCount = c.listed;
    entry.complete = c.complete;
    entry.updated = c.updated;

    const ShelfRow row = ShelfRowOf(entry);
    EXPECT_EQ(row.title, entry.novel.title);
    EXPECT_EQ(GbkToUtf8(row.source), "乐文");
    EXPECT_EQ(row.chapters, c.chapters);
    EXPECT_EQ(GbkToUtf8(row.state), c.state);
    EXPECT_EQ(row.updated, c.shownTime);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ShelfRowTest,
    ::testing::Values(RowCase{"NeverChecked", 0, 0, false, std::nullopt, "0/0", "未完成", ""},
                      RowCase{"Whole", 12, 12, true, sys_seconds(std::chrono::seconds(1471565103)),
                              "12/12", "完成", "2016-08-19 08:05:03"},
                      RowCase{"Behind", 3, 1200, false,
                              sys_seconds(std::chrono::seconds(946655999)), "3/1200", "未完成",
                              "1999-12-31 23:59:59"}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.name; });

TEST(ShelfChecks, OnlyArrivedListsChangeTheirOwnEntry) {
    std::vector<ShelfEntry> entries(3);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        entries[k].id = static_cast<ShelfId>(k + 1);
        entries[k].listedCount = 5;
    }
    auto check = [](ShelfId novel, bool arrived, int listed) {
        UpdateCheck c;
        c.novel = novel;
        c.listArrived = arrived;
        c.reason = arrived ? Text() : Gbk("超时");
        c.listed = listed;
        return c;
    };
    const std::vector<UpdateCheck> checks = {check(3, true, 9), check(2, false, 0),
                                             check(99, true, 40)};
    ApplyChecks(entries, checks);
    EXPECT_EQ(entries[0].listedCount, 5);
    EXPECT_EQ(entries[1].listedCount, 5);
    EXPECT_EQ(entries[2].listedCount, 9);
}

}  // namespace
}  // namespace vazoz
