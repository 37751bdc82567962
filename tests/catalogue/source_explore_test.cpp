// A category's books, page after page, as rows of the result table: every book of the category
// in order under its source's name, an empty category, a page that fails (the rows before it
// kept), and a stop.
#include "catalogue/source_explore.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/memory_result_table.h"
#include "net/encoding.h"
#include "sites/rules/model/source_json.h"
#include "sites/rules/model/source_object.h"
#include "testsites/stand_in.h"

namespace vazoz {
namespace {

using testsites::RuleSite;
using testsites::StandIn;

rules::RuleSource SourceOf(const StandIn& sites, RuleSite site) {
    auto json = rules::ParseJson(sites.RuleSource(site).json);
    if (!json) {
        throw std::runtime_error("the stand-in's source does not parse");
    }
    auto source = rules::SourceFromJson(*json);
    if (!source) {
        throw std::runtime_error("the stand-in's source does not read");
    }
    return *source;
}

// Throws on an unknown name, so a mistyped category cannot pass for one that holds no books.
rules::ExploreEntry Category(const rules::RuleSource& source, const char* name) {
    const auto category = ChooseCategory(SourceCategories(source), name);
    if (!category) {
        throw std::runtime_error("no such category");
    }
    return *category;
}

// Row 0 is the header, so book k of the category sits in row k and is compared with novel k - 1.
TEST(ExploreIntoTable, GivesEveryBookOfTheCategoryInOrder) {
    StandIn sites;
    for (RuleSite site : {RuleSite::Shuhai, RuleSite::Shiguang}) {
        const rules::RuleSource source = SourceOf(sites, site);
        MemoryResultTable table;
        RunControl control;
        int completed = 0;
        // No value back means no failure. The callback ignores its argument and counts its calls:
        // one for each book, not one for each page.
        EXPECT_EQ(ExploreIntoTable(table, control, source, Category(source, "热门"),
                                   rules::kSourceCallTimeout, [&](int) { ++completed; }),
                  std::nullopt);
        ASSERT_EQ(table.GridRowCount(), 16) << source.name;  // the header, then 15 books
        EXPECT_EQ(completed, 15);
        for (int k = 1; k <= 15; ++k) {
            const ResultRow row = ReadRow(table, k);
            const auto& novel = sites.RuleNovels()[static_cast<size_t>(k - 1)];
            EXPECT_EQ(GbkToUtf8(row.title), novel.title);
            EXPECT_EQ(GbkToUtf8(row.url), sites.RuleBookUrl(site, novel));
            EXPECT_EQ(GbkToUtf8(row.source), source.name);
        }

        // A category without books is no failure either: the fresh table keeps its header row
        // alone.
        MemoryResultTable empty;
        EXPECT_EQ(ExploreIntoTable(empty, control, source, Category(source, "新书")), std::nullopt);
        EXPECT_EQ(empty.GridRowCount(), 1);
    }
}

TEST(ExploreIntoTable, APageThatFailsEndsTheRunAndKeepsTheRowsBeforeIt) {
    StandIn sites;
    const rules::RuleSource source = SourceOf(sites, RuleSite::Yunqi);
    // Set before the run, this breaks only page 2 of 热门. Page 1 still gives its ten books, so the
    // table ends at 1 + 10 = 11 rows.
    sites.SetFault("/yunqi/category/1/2.html", testsites::Fault::Status(503, "busy"));
    MemoryResultTable table;
    RunControl control;
    const std::optional<std::string> failure =
        ExploreIntoTable(table, control, source, Category(source, "热门"));
    ASSERT_TRUE(failure.has_value());
    // Only the start of the message is held to, up to the opening bracket; the reason after it may
    // vary.
    EXPECT_TRUE(failure->starts_with("书源失败：云栖书苑（")) << *failure;
    EXPECT_EQ(table.GridRowCount(), 11);
}

TEST(ExploreIntoTable, AStoppedRunWritesNothing) {
    StandIn sites;
    const rules::RuleSource source = SourceOf(sites, RuleSite::Yunqi);
    MemoryResultTable table;
    RunControl control;
    // The stop comes before the run starts. It is not reported as a failure, and no row joins the
    // header.
    control.Stop();
    EXPECT_EQ(ExploreIntoTable(table, control, source, Category(source, "热门")), std::nullopt);
    EXPECT_EQ(table.GridRowCount(), 1);
}

}  // namespace
}  // namespace vazoz
