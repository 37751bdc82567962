#include "text/unique_handle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vazoz {
namespace {

std::vector<int> freed;

struct RecordFree {
    static int None() { return -1; }
    void operator()(int handle) const { freed.push_back(handle); }
};

using Handle = UniqueHandle<int, RecordFree>;

TEST(UniqueHandle, FreesEachHandleOnceAndTheEmptyOneNever) {
    freed.clear();
    {
        Handle first(1);
        Handle second(2);
        const Handle empty;
        EXPECT_FALSE(empty);
        second = std::move(first);  // the one it held goes
        EXPECT_EQ(freed, std::vector<int>{2});
        EXPECT_FALSE(first);
        Handle third(std::move(second));
        Handle& same = third;
        third = std::move(same);  // into itself: kept
        ASSERT_TRUE(third);
        EXPECT_EQ(third.release(), 1);  // given up: never freed
        third.reset(3);
        EXPECT_EQ(freed, std::vector<int>{2});
    }
    EXPECT_EQ(freed, (std::vector<int>{2, 3}));
}

}  // namespace
}  // namespace vazoz
