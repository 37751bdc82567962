// A source's categories as its exploreUrl lists them, and its pace as concurrentRate sets it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sites/rules/model/concurrent_rate.h"
#include "sites/rules/model/explore_entries.h"

namespace vazoz::rules {
namespace {

struct ExploreCase {
    const char* name;
    const char* exploreUrl;
    std::vector<ExploreEntry> entries;
};

const ExploreCase kExploreCases[] = {
    {"lines joined by &&",
     "玄幻::/sort/1/{{page}}.html&&都市::/sort/2/{{page}}.html",
     {{"玄幻", "/sort/1/{{page}}.html"}, {"都市", "/sort/2/{{page}}.html"}}},
    {"lines on lines, blank ones and blanks around left out",
     "\r\n 排行 \r\n  总榜 :: /top/all/{{page}}\n\n完本::/full?p={{page}}\n",
     {{"排行", ""}, {"总榜", "/top/all/{{page}}"}, {"完本", "/full?p={{page}}"}}},
    {"an address holding ::, split at the first",
     "分类::http://a.example/x::y",
     {{"分类", "http://a.example/x::y"}}},
    {"the JSON form, headings without an address, other members ignored",
     R"([{"title":"男频","url":""},{"title":"玄幻","url":"/s/1/{{page}}","style":{"layout_flexGrow":1}},)"
     R"({"title":"女频"},{"url":"/s/9"},{"title":"数字","url":7},"not an object"])",
     {{"男频", ""}, {"玄幻", "/s/1/{{page}}"}, {"女频", ""}, {"/s/9", "/s/9"}, {"数字", "7"}}},
    {"single-quoted JSON, as some files write it",
     "[{'title':'玄幻','url':'/s/1'}]",
     {{"玄幻", "/s/1"}}},
    {"a [ that is no JSON is read as lines", "[精品]::/best", {{"[精品]", "/best"}}},
    {"nothing", "  ", {}},
};

TEST(ExploreEntries, ReadsBothForms) {
    for (const ExploreCase& c : kExploreCases) {
        EXPECT_EQ(ExploreEntries(c.exploreUrl), c.entries) << c.name;
    }
}

TEST(ReadConcurrentRate, ReadsBothFormsAndTakesAnythingElseAsOneASecond) {
    using std::chrono::milliseconds;
    struct RateCase {
        const char* text;
        ConcurrentRate rate;
        const char* shown;
    };
    const SitePace oneASecond{1, milliseconds(1000)};
    const RateCase cases[] = {
        {"", {}, "不限"},
        {"0", {}, "不限"},
        {"0/0", {}, "不限"},
        {"1000", {oneASecond, false}, "每 1000 毫秒最多 1 次请求"},
        {" 3/1000 ", {SitePace{3, milliseconds(1000)}, false}, "每 1000 毫秒最多 3 次请求"},
        {"250", {SitePace{1, milliseconds(250)}, false}, "每 250 毫秒最多 1 次请求"},
        {"abc", {oneASecond, true}, "每 1000 毫秒最多 1 次请求"},
        {"3/", {oneASecond, true}, nullptr},
        {"/1000", {oneASecond, true}, nullptr},
        {"-5", {oneASecond, true}, nullptr},
        {"3/0", {oneASecond, true}, nullptr},
        {"0/1000", {oneASecond, true}, nullptr},
        {"1.5", {oneASecond, true}, nullptr},
        {"99999999999999999999", {oneASecond, true}, nullptr},
        {"999999999", {oneASecond, true}, nullptr},
    };
    for (const RateCase& c : cases) {
        const ConcurrentRate rate = ReadConcurrentRate(c.text);
        EXPECT_EQ(rate, c.rate) << c.text;
        if (c.shown != nullptr) {
            EXPECT_EQ(PaceText(rate), c.shown) << c.text;
        }
    }
}

}  // namespace
}  // namespace vazoz::rules
