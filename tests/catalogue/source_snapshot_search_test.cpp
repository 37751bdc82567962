// The search over the sources in use as the window runs it, the folder read again each time:
// sources marked 失效 left out unless asked, and the snapshot each search held let go after it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "base/memory_result_table.h"
#include "catalogue/search.h"
#include "net/encoding.h"
#include "settings/paths.h"
#include "sites/registry.h"
#include "sites/rules/run/rule_sources_in_use.h"
#include "sites/rules/store/source_store.h"
#include "tests/support/stand_in_home.h"

namespace vazoz {
namespace {

using testsites::RuleSite;

// Copies `first` to `first + count - 1` of the stand-in's 云栖书苑, each with a name and address
// of its own, `perFile` to a file; the group of each as `group` says.
void WriteCopies(const testsites::StandIn& sites, const std::filesystem::path& folder, int first,
                 int count, int perFile, const std::string& group) {
    const nlohmann::json yunqi = nlohmann::json::parse(sites.RuleSource(RuleSite::Yunqi).json);
    std::filesystem::create_directories(folder);
    for (int file = first; file < first + count; file += perFile) {
        nlohmann::json sources = nlohmann::json::array();
        for (int i = file; i < std::min(first + count, file + perFile); ++i) {
            nlohmann::json copy = yunqi;
            copy["bookSourceName"] = "云栖" + std::to_string(i);
            copy["bookSourceUrl"] =
                yunqi["bookSourceUrl"].get<std::string>() + "#" + std::to_string(i);
            copy["bookSourceGroup"] = group;
            sources.push_back(std::move(copy));
        }
        std::ofstream(folder / ("copies" + std::to_string(file) + ".json")) << sources.dump();
    }
}

void UseFolder(const std::filesystem::path& folder) {
    rules::SourceStore store(folder);
    EXPECT_TRUE(store.Load().empty());
    rules::UseRuleSources(store);
}

struct BrokenCase {
    const char* name;
    bool withBroken;
    std::size_t rows;
    std::size_t skipped;
};

class BrokenSources : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSources, AreLeftOutUnlessAskedAndCounted) {
    const BrokenCase& c = GetParam();
    test::StandInHome home;
    const std::filesystem::path folder = rules::SourceFolder();
    WriteCopies(home.standIn(), folder, 0, 1, 1, "玄幻,常用");
    WriteCopies(home.standIn(), folder, 1, 1, 1, "常用；失效");
    WriteCopies(home.standIn(), folder, 2, 1, 1, " 失效 ");
    UseFolder(folder);
    const SearchScope scope = EverySource(SourcesInUse(), c.withBroken);
    MemoryResultTable table;
    TableSearchSink sink(table);
    // A word only the rule sites have: the built-in sites find nothing.
    const SearchResult result =
        SearchSources(scope, Utf8ToWholeText("星河🌙旅人"), home.sites(), sink);
    EXPECT_EQ(result.skipped, c.skipped);
    EXPECT_EQ(table.Rows().size(), c.rows);
    EXPECT_EQ(result.failures, std::vector<vazoz::SearchFailure>{});
    UseAddedSources({});
}

INSTANTIATE_TEST_SUITE_P(Calls, BrokenSources,
                         testing::Values(BrokenCase{"Default", false, 1, 2},
                                         BrokenCase{"AllSources", true, 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every search reads the folder again and puts its sources in use; the sources before go with
// the search that held them, so that memory stays flat over a session.
TEST(SourceSnapshots, FiftySearchesOverThousandsOfSourcesHoldOneSnapshot) {
    constexpr int kSources = 2000;
    test::StandInHome home;
    const std::filesystem::path folder = rules::SourceFolder();
    WriteCopies(home.standIn(), folder, 0, kSources, 100, "失效");
    const Text word = home.standIn().SearchWord(testsites::HardCase::OnBothSites);
    std::vector<std::weak_ptr<const SourceSet>> snapshots;
    for (int search = 0; search < 50; ++search) {
        UseFolder(folder);
        const SourceSnapshot inUse = SourcesInUse();
        ASSERT_EQ(inUse->Sources().size(), inUse->BuiltInCount() + kSources);
        snapshots.push_back(inUse);
        MemoryResultTable table;
        const SearchResult result = RunSearch(word, table, home.sites());
        EXPECT_EQ(result.outcome, SearchOutcome::kFound);
        EXPECT_EQ(result.skipped, static_cast<std::size_t>(kSources));
    }
    const auto alive = std::count_if(snapshots.begin(), snapshots.end(),
                                     [](const auto& snapshot) { return !snapshot.expired(); });
    EXPECT_EQ(alive, 1);
    EXPECT_FALSE(snapshots.back().expired());
    UseAddedSources({});
    EXPECT_TRUE(snapshots.back().expired());
}

}  // namespace
}  // namespace vazoz
