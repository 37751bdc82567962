// vazoz-cli explore against the stand-in's rule-only sites: the categories of a source in both
// forms of exploreUrl, a category's pages as search rows, an empty category, and a row that
// downloads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings/paths.h"
#include "sites/rules/store/source_store.h"
#include "tests/support/child_process.h"
#include "tests/support/output_lines.h"
#include "tests/support/stand_in_home.h"

namespace vazoz {
namespace {

using test::LinesOf;
using testsites::RuleSite;

// Splits at every tab and keeps empty cells, so a line with n tabs gives n + 1 cells: "\t分类\t"
// gives "", "分类" and "".
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    // What follows the last tab has no tab to end it; a line without tabs comes back whole as one
    // cell.
    cells.push_back(line.substr(start));
    return cells;
}

// The member `home` is built before the constructor's body runs, so HOME and XDG_CONFIG_HOME
// already point into the temporary folder when the source folder is asked for and filled.
struct ExploreHome {
    test::StandInHome home;
    ExploreHome() { EXPECT_TRUE(home.standIn().WriteRuleSources(rules::SourceFolder())); }
    // The child is handed the temporary home explicitly. If it does not end in time, the test is
    // marked failed but goes on with a default ChildExit, so callers need not check for a missing
    // result.
    test::ChildExit Run(const std::vector<std::string>& args) const {
        const std::optional<test::ChildExit> exit =
            test::RunChild(VAZOZ_CLI_PROGRAM, args,
                           {"HOME=" + home.path().string(),
                            "XDG_CONFIG_HOME=" + (home.path() / ".config").string()});
        EXPECT_TRUE(exit.has_value()) << "vazoz-cli did not end in time";
        return exit.value_or(test::ChildExit{});
    }
    std::string Name(RuleSite site) { return home.standIn().RuleSource(site).name; }
};

// Each line is number, name and address, with {{page}} printed unfilled. A heading has an empty
// number and address and takes no number: after 分类, 热门 is still 1.
TEST(CliExplore, ListsTheCategoriesOfBothFormsWithTheirHeadings) {
    ExploreHome home;
    struct Listed {
        RuleSite site;
        const char* form;
        std::string lines;
    };
    const Listed cases[] = {
        {RuleSite::Shuhai, "JSON with a heading",
         "\t分类\t\n1\t热门\t/shuhai/category/1/{{page}}.html\n2\t精选\t/shuhai/category/2/"
         "{{page}}.html\n3\t新书\t/shuhai/category/3/{{page}}.html\n"},
        {RuleSite::Yunqi, "lines joined by &&",
         "1\t热门\t/yunqi/category/1/{{page}}.html\n2\t精选\t/yunqi/category/2/{{page}}.html\n"
         "3\t新书\t/yunqi/category/3/{{page}}.html\n"},
        {RuleSite::Songfeng, "lines with a heading",
         "\t分类\t\n1\t热门\t/songfeng/category/1/{{page}}.html\n2\t精选\t/songfeng/category/2/"
         "{{page}}.html\n3\t新书\t/songfeng/category/3/{{page}}.html\n"},
        {RuleSite::Shiguang, "JSON with styles",
         "1\t热门\t/shiguang/api/category?id=1&page={{page}}\n2\t精选\t/shiguang/api/"
         "category?id=2&page={{page}}\n3\t新书\t/shiguang/api/category?id=3&page={{page}}\n"},
    };
    for (const Listed& c : cases) {
        const test::ChildExit exit = home.Run({"explore", home.Name(c.site)});
        EXPECT_EQ(exit.status, 0) << c.form << exit.err;
        EXPECT_EQ(exit.out, c.lines) << c.form;
    }
    // A source without categories says so.
    const test::ChildExit none = home.Run({"explore", home.Name(RuleSite::PagesStall)});
    // A source with nothing to list ends with 1, unlike a wrong call, which ends with 2.
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("书源没有可用的发现"), std::string::npos) << none.err;
}

TEST(CliExplore, PagesACategoryByNumberOrNameAsSearchRows) {
    ExploreHome home;
    const auto& novels = home.home.standIn().RuleNovels();
    // With fewer than 30 novels the first 15 and the last 15 would overlap, and with fewer than 15
    // the unsigned subtraction below would wrap.
    ASSERT_GE(novels.size(), std::size_t{30});
    // 热门 holds the first 15 novels, 精选 the last 15: ten on a page.
    struct Paged {
        RuleSite site;
        std::string category;
        int page;
        size_t first;  // index in RuleNovels of the page's first row
        size_t rows;
    };
    // With 30 novels this is 15: page 1 of 精选 starts at novel 15, and page 2 at novel 25 with the
    // five that remain.
    const size_t last = novels.size() - 15;
    // The category is given by number in some cases and by name in others; the number is the one
    // the listing prints, so "2" is 精选.
    const Paged cases[] = {
        {RuleSite::Shuhai, "1", 1, 0, 10},
        {RuleSite::Yunqi, "热门", 2, 10, 5},
        {RuleSite::Songfeng, "精选", 1, last, 10},
        {RuleSite::Shiguang, "2", 2, last + 10, 5},
    };
    for (const Paged& c : cases) {
        SCOPED_TRACE(home.Name(c.site) + " " + c.category);
        const test::ChildExit exit =
            home.Run({"explore", home.Name(c.site), c.category, "--page", std::to_string(c.page)});
        EXPECT_EQ(exit.status, 0) << exit.err;
        const std::vector<std::string> lines = LinesOf(exit.out);
        // Must hold before the loop, which uses the line's place to index the novels: a surplus
        // line on the last page of 精选 would read past their end.
        ASSERT_EQ(lines.size(), c.rows);
        for (size_t i = 0; i < lines.size(); ++i) {
            const testsites::RuleNovelInfo& novel = novels[c.first + i];
            const std::vector<std::string> cells = Cells(lines[i]);
            ASSERT_EQ(cells.size(), std::size_t{6}) << lines[i];
            // Numbering starts again on each page: the first row of page 2 is 1, not 11.
            EXPECT_EQ(cells[0], std::to_string(i + 1));
            EXPECT_EQ(cells[1], novel.title);
            EXPECT_EQ(cells[2], novel.author);
            EXPECT_EQ(cells[4], home.home.standIn().RuleBookUrl(c.site, novel));
            EXPECT_EQ(cells[5], home.Name(c.site));
        }
    }
}

TEST(CliExplore, AnEmptyPageAnUnknownCategoryAndAWrongCallAreSaid) {
    ExploreHome home;
    const std::string yunqi = home.Name(RuleSite::Yunqi);
    // Two ways to an empty page: 新书 has no books at all, and 热门 has 15 at ten a page, so its page
    // 3 lies past the end.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"explore", yunqi, "新书"},
          std::vector<std::string>{"explore", yunqi, "1", "--page", "3"}}) {
        const test::ChildExit exit = home.Run(args);
        EXPECT_EQ(exit.status, 1);
        EXPECT_EQ(exit.out, "");
        EXPECT_NE(exit.err.find("这一页没有书"), std::string::npos) << exit.err;
    }
    // Calls that cannot be carried out: an unknown name, a number or page below 1, a page without
    // a category, an unknown source, and no source. All end with 2, apart from the 1 of an empty
    // page.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"explore", yunqi, "武侠"},
          std::vector<std::string>{"explore", yunqi, "0"},
          std::vector<std::string>{"explore", yunqi, "1", "--page", "0"},
          std::vector<std::string>{"explore", yunqi, "--page", "2"},
          std::vector<std::string>{"explore", "没有的书源"}, std::vector<std::string>{"explore"}}) {
        EXPECT_EQ(home.Run(args).status, 2) << args.back();
    }
}

// Feeds a printed row back into the download command, so the source, address and title that
// explore prints must be enough to fetch the book.
TEST(CliExplore, ARowOfACategoryDownloads) {
    ExploreHome home;
    const std::string name = home.Name(RuleSite::Yunqi);
    const test::ChildExit listed = home.Run({"explore", name, "精选", "--page", "2"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::string> rows = LinesOf(listed.out);
    ASSERT_FALSE(rows.empty());
    const std::vector<std::string> row = Cells(rows.back());
    const std::filesystem::path folder = home.home.path() / "books";
    const test::ChildExit got = home.Run(
        {"download", row[5], row[4], row[1], "--folder", folder.string(), "--format", "utf8"});
    ASSERT_EQ(got.status, 0) << got.err;
    const testsites::RuleNovelInfo& novel = home.home.standIn().RuleNovels().back();
    ASSERT_EQ(row[1], novel.title);
    // Opened as binary so that the bytes are compared unchanged. A file that is not there reads as
    // an empty string and fails the comparison.
    std::ifstream in(folder / (novel.title + ".txt"), std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(file, home.home.standIn().RuleDownloadedFile(RuleSite::Yunqi, novel));
}

}  // namespace
}  // namespace vazoz
