#include "sites/registry.h"

#include <gtest/gtest.h>

#include "net/encoding.h"
#include "sites/biquge/biquge_source.h"
#include "sites/lewen/lewen_source.h"

namespace vazoz {
namespace {

TEST(Registry, ListsTheSitesInTheOrderOfTheirSearchRows) {
    const std::span<const BookSource* const> sources = AllSources();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0], &BiqugeSource());
    EXPECT_EQ(sources[1], &LewenSource());
}

TEST(Registry, FindsASiteByTheNameTheSourceColumnHolds) {
    EXPECT_EQ(SourceFor(Gbk("笔趣阁")), &BiqugeSource());
    EXPECT_EQ(SourceFor(Gbk("乐文")), &LewenSource());
    for (std::string_view other : {std::string_view(), std::string_view("biquge"),
                                   std::string_view("笔趣阁") /* UTF-8, not GBK */}) {
        EXPECT_EQ(SourceFor(other), nullptr) << other;
    }
}

TEST(Registry, EachSiteKeepsItsSettingsKey) {
    EXPECT_EQ(BiqugeSource().SettingsKey(), "biquge");
    EXPECT_EQ(LewenSource().SettingsKey(), "lewen_search");
}

}  // namespace
}  // namespace vazoz
