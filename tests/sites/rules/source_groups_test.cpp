// The groups of a source as bookSourceGroup lists them, and the mark 失效 put on and taken off.
#include "sites/rules/model/source_groups.h"

#include <gtest/gtest.h>

namespace vazoz::rules {
namespace {

TEST(SourceGroups, ReadsEverySeparatorAndMarksWithoutTouchingTheOthers) {
    EXPECT_EQ(GroupNames(" 精校, 男频；完本，;失效 "),
              (std::vector<std::string_view>{"精校", "男频", "完本", "失效"}));
    EXPECT_TRUE(InGroup("精校;失效", kBrokenGroup));
    EXPECT_FALSE(InGroup("失效书源", kBrokenGroup));
    struct MarkCase {
        const char* groups;
        bool in;
        const char* marked;
    };
    for (const MarkCase& c :
         {MarkCase{"", true, "失效"}, MarkCase{"精校", true, "精校,失效"},
          MarkCase{"精校,失效", true, "精校,失效"},
          MarkCase{"精校；失效；男频", false, "精校,男频"}, MarkCase{"失效", false, ""},
          MarkCase{"精校;男频", false, "精校;男频"}}) {
        EXPECT_EQ(WithGroup(c.groups, kBrokenGroup, c.in), c.marked) << c.groups;
    }
}

}  // namespace
}  // namespace vazoz::rules
