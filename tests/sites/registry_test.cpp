#include "sites/registry.h"

#include <gtest/gtest.h>

#include "net/encoding.h"
#include "sites/biquge/biquge_source.h"
#include "sites/lewen/lewen_source.h"

namespace vazoz {
namespace {

// A source known by its name and address alone; nothing is ever asked of it.
class NamedSource final : public BookSource {
  public:
    NamedSource(std::string_view name, std::string_view url) : name_(name), url_(url) {}
    const Text& Name() const override { return name_; }
    std::string_view SettingsKey() const override { return {}; }
    const Text& SourceUrl() const override { return url_; }
    const Text& Host(const SiteSettings&) const override { return url_; }
    Expected<SearchHits, SearchFailure> Search(std::string_view, const SiteSettings&,
                                               StopToken) const override {
        return SearchHits{};
    }
    Expected<BookDetails, SiteFailure> Details(const Text&, PageFetcher&,
                                               StopToken) const override {
        return BookDetails{};
    }
    Expected<vazoz::ChapterList, PageFault> ChapterList(PageFetcher&, const Text&,
                                                        const SiteSettings&, NovelVariables&,
                                                        StopToken) const override {
        return vazoz::ChapterList{};
    }
    Expected<Text, PageFault> ChapterText(PageFetcher&, const Text&, const Text&, NovelVariables&,
                                          StopToken) const override {
        return Text();
    }

  private:
    Text name_;
    Text url_;
};

void UseNamedSources(std::initializer_list<std::pair<std::string_view, std::string_view>> named) {
    std::vector<std::unique_ptr<const BookSource>> sources;
    for (const auto& [name, url] : named) {
        sources.push_back(std::make_unique<NamedSource>(name, url));
    }
    UseAddedSources(std::move(sources));
}

TEST(Registry, ListsTheSitesInTheOrderOfTheirSearchRows) {
    const std::span<const BookSource* const> sources = AllSources();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0], &BiqugeSource());
    EXPECT_EQ(sources[1], &LewenSource());
    UseNamedSources({{"甲", "http://a/"}});
    const SourceSnapshot snapshot = SourcesInUse();
    ASSERT_EQ(snapshot->Sources().size(), 3u);
    EXPECT_EQ(snapshot->Sources()[1], &LewenSource());
    EXPECT_EQ(snapshot->BuiltInCount(), 2u);
    UseAddedSources({});
}

struct LookupCase {
    const char* name;
    std::string_view key;
    std::string_view sourceUrl;
    const char* found;  // the address of the source found; "" for none
    std::vector<Text> ambiguous = {};
};

class SourceLookup : public testing::TestWithParam<LookupCase> {};

// An address wins over a name; a name is taken only when one source carries it.
TEST_P(SourceLookup, FollowsTheOneRule) {
    const LookupCase& c = GetParam();
    UseNamedSources({{"甲", "http://a/"},
                     {"乙", "http://b/"},
                     {"乙", "http://c/"},
                     {"http://a/", "http://d/"}});
    const Expected<SourceRef, AmbiguousName> found = FindSource(c.key, c.sourceUrl);
    if (!c.ambiguous.empty()) {
        ASSERT_FALSE(found.has_value());
        EXPECT_EQ(found.error(), (AmbiguousName{Text(c.key), c.ambiguous}));
    } else {
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found == nullptr ? "" : (*found)->SourceUrl(), Text(c.found));
    }
    UseAddedSources({});
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SourceLookup,
    testing::Values(LookupCase{"OneName", "甲", {}, "http://a/"},
                    LookupCase{"AnAddress", "http://b/", {}, "http://b/"},
                    LookupCase{"AnAddressOverAName", "http://a/", {}, "http://a/"},
                    LookupCase{"ASharedName", "乙", {}, "", {"http://b/", "http://c/"}},
                    LookupCase{"ASharedNameWithItsAddress", "乙", "http://c/", "http://c/"},
                    LookupCase{"AnAddressOutlivesARename", "丙", "http://b/", "http://b/"},
                    LookupCase{"NoSuchName", "丙", {}, ""}, LookupCase{"Empty", "", {}, ""}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST(Registry, FindsASiteByTheNameTheSourceColumnHolds) {
    EXPECT_EQ(SourceFor(Gbk("笔趣阁")).get(), &BiqugeSource());
    EXPECT_EQ(SourceFor(Gbk("乐文")).get(), &LewenSource());
    for (std::string_view other : {std::string_view(), std::string_view("biquge"),
                                   std::string_view("笔趣阁") /* UTF-8, not GBK */}) {
        EXPECT_EQ(SourceFor(other), nullptr) << other;
    }
}

TEST(Registry, ARefusedNameListsTheAddressesThatCarryIt) {
    EXPECT_EQ(GbkToUtf8(AmbiguousNameMessage({Gbk("乙"), {"http://b/", "http://c/"}})),
              "书源名称不唯一：乙（http://b/，http://c/）");
}

// A snapshot replaced goes with its last holder: a source found keeps its snapshot alive.
TEST(Registry, ASnapshotLivesAsLongAsItsLastHolder) {
    UseNamedSources({{"甲", "http://a/"}});
    const std::weak_ptr<const SourceSet> first = SourcesInUse();
    SourceRef held = SourceFor("甲");
    ASSERT_NE(held, nullptr);
    UseNamedSources({{"乙", "http://b/"}});
    EXPECT_FALSE(first.expired());
    EXPECT_EQ(held->SourceUrl(), "http://a/");
    EXPECT_EQ(SourceFor("甲"), nullptr);
    held.reset();
    EXPECT_TRUE(first.expired());
    UseAddedSources({});
}

TEST(Registry, EachSiteKeepsItsSettingsKey) {
    EXPECT_EQ(BiqugeSource().SettingsKey(), "biquge");
    EXPECT_EQ(LewenSource().SettingsKey(), "lewen_search");
}

}  // namespace
}  // namespace vazoz
