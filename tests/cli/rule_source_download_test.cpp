// Novels of the stand-in's rule-only sites, got, updated and stopped through vazoz-cli as the
// built-in sites' novels are: every page of every chapter list and chapter joined, texts that
// GBK lacks kept whole in UTF-8 and EPUB books, a failing source beside working ones, and a stop
// in the middle of a chapter of several pages that the next update finishes.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/encoding.h"
#include "sites/rules/store/source_store.h"
#include "tests/book/book_samples.h"
#include "tests/cli/rule_source_home.h"
#include "tests/support/child_process.h"
#include "tests/support/epubcheck.h"
#include "tests/support/eventually.h"

namespace vazoz {
namespace {

using namespace std::chrono_literals;
using test::RuleSourceHome;
using testsites::RuleNovelInfo;
using testsites::RuleSite;

struct SiteCase {
    const char* name;
    RuleSite site;
    const char* title;
};

class RuleSourceGet : public testing::TestWithParam<SiteCase> {};

// Each syntax's site: the chapter list over its pages and each chapter over its pages, in UTF-8.
TEST_P(RuleSourceGet, WritesEveryPageOfEveryChapterAndPutsTheNovelOnTheShelf) {
    RuleSourceHome home;
    const RuleNovelInfo& novel = home.Novel(GetParam().title);
    const std::string& source = home.Name(GetParam().site);
    const test::ChildExit exit = home.Get({novel.title, "--source", source, "--format", "utf8"});
    ASSERT_EQ(exit.status, 0) << exit.out << exit.err;
    const std::filesystem::path book = home.Books() / (novel.title + ".txt");
    EXPECT_EQ(test::ReadBytes(book), home.ExpectedUtf8(GetParam().site, novel));
    // No page is asked twice: a list that begins on the book page is read from it.
    std::set<std::string> asked;
    for (const testsites::LoggedRequest& request : home.Sites().Requests()) {
        EXPECT_TRUE(asked.insert(request.method + " " + request.target).second) << request.target;
    }

    const test::ChildExit shelf = home.Run({"shelf"});
    const std::string count = std::to_string(novel.chapterCount);
    EXPECT_EQ(shelf.out, novel.title + "\t" + source + "\t" + count + "\t" + count + "\t完成\t" +
                             book.string() + "\t" +
                             home.Sites().RuleBookUrl(GetParam().site, novel) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Sites, RuleSourceGet,
                         testing::Values(SiteCase{"DefaultSyntax", RuleSite::Shuhai, "听风小记"},
                                         SiteCase{"Css", RuleSite::Yunqi, "星河🌙旅人"},
                                         SiteCase{"XPath", RuleSite::Songfeng, "听风小记"},
                                         SiteCase{"JsonApi", RuleSite::Shiguang, "星河🌙旅人"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only a GBK text file loses what GBK lacks, each character a "?"; the EPUB keeps it whole.
TEST(RuleSourceBooks, GbkFileHasQuestionMarksAndTheEpubKeepsEveryCharacter) {
    RuleSourceHome home;
    const RuleNovelInfo& novel = home.StarNovel();
    const std::string& source = home.Name(RuleSite::Yunqi);
    ASSERT_EQ(home.Get({novel.title, "--source", source}).status, 0);
    EXPECT_EQ(test::ReadBytes(home.Books() / (novel.title + ".txt")),
              Utf8ToGbk(home.ExpectedUtf8(RuleSite::Yunqi, novel)));

    const test::ChildExit exit = home.Get({novel.title, "--source", source, "--format", "epub"});
    ASSERT_EQ(exit.status, 0) << exit.out << exit.err;
    const std::filesystem::path book = home.Books() / (novel.title + ".epub");
    const test::EpubReader epub(book);
    ASSERT_TRUE(epub.IsOpen());
    const std::string opf = epub.Entry("OEBPS/content.opf").value_or("");
    EXPECT_NE(opf.find("<dc:title>" + novel.title + "</dc:title>"), std::string::npos) << opf;
    const std::vector<testsites::RuleChapterInfo> chapters =
        home.Sites().RuleChapters(RuleSite::Yunqi, novel);
    const std::string first = epub.Entry("OEBPS/chapter-00001.xhtml").value_or("");
    EXPECT_EQ(test::ElementTexts(first, "<h1>", "</h1>"),
              std::vector<std::string>{chapters.front().title});
    EXPECT_EQ(test::ElementTexts(first, "<p>", "</p>"), chapters.front().lines);
    if (std::string(VAZOZ_EPUBCHECK).empty()) {
        GTEST_SKIP() << "epubcheck is not installed";
    }
    const test::EpubcheckVerdict verdict =
        test::CheckEpub(book, home.Books(), VAZOZ_EPUBCHECK, VAZOZ_JAVA);
    ASSERT_TRUE(verdict.ran);
    EXPECT_TRUE(verdict.clean) << verdict.report;
}

TEST(RuleSourceBooks, AnUpdateAppendsTheChaptersTheNovelGrew) {
    RuleSourceHome home;
    const RuleNovelInfo& novel = home.Novel("听风小记");
    ASSERT_EQ(
        home.Get({novel.title, "--source", home.Name(RuleSite::Shuhai), "--format", "utf8"}).status,
        0);
    home.Sites().AddChapters(novel, 3);
    const test::ChildExit exit = home.Run({"update", novel.title});
    EXPECT_EQ(exit.status, 0) << exit.out << exit.err;
    EXPECT_NE(exit.out.find("更新完成：新增 3 章"), std::string::npos) << exit.out;
    EXPECT_EQ(test::ReadBytes(home.Books() / (novel.title + ".txt")),
              home.ExpectedUtf8(RuleSite::Shuhai, novel));
}

// The search puts a value of each hit (its author) and the content rule reads it on every page of
// every chapter: the download carries it from the hit to the chapters, and the shelf to the
// update of the next run.
TEST(RuleSourceBooks, WhatTheSearchPutsIsReadOnEveryChapterPageAndByTheNextRunsUpdate) {
    RuleSourceHome home;
    const RuleSite site = RuleSite::Shuhai;
    const testsites::RuleSourceInfo& source = home.Sites().RuleSource(site);
    nlohmann::json json = nlohmann::json::parse(source.json);
    json["ruleSearch"]["author"] = "class.author@text##作者：@put:{mark:class.author@text##作者：}";
    json["ruleContent"]["content"] = "id.content@html&&@get:{mark}";
    test::WriteBytes(rules::SourceFolder() / source.fileName, json.dump(2));
    const RuleNovelInfo& novel = home.Novel("听风小记");
    // Every page's text ends with the mark's own paragraph.
    const std::string markLine = "\u3000\u3000" + novel.author + "\r\n";
    auto checkBook = [&] {
        std::string book = test::ReadBytes(home.Books() / (novel.title + ".txt"));
        std::size_t marks = 0;
        for (std::size_t at = book.find(markLine); at != std::string::npos;
             at = book.find(markLine, at)) {
            book.erase(at, markLine.size());
            ++marks;
        }
        std::size_t pages = 0;
        for (const testsites::RuleChapterInfo& chapter : home.Sites().RuleChapters(site, novel)) {
            pages += chapter.pageUrls.size();
        }
        EXPECT_EQ(marks, pages);
        EXPECT_EQ(book, home.ExpectedUtf8(site, novel));
    };
    const test::ChildExit got =
        home.Get({novel.title, "--source", source.name, "--format", "utf8"});
    ASSERT_EQ(got.status, 0) << got.out << got.err;
    checkBook();

    home.Sites().AddChapters(novel, 3);
    const test::ChildExit updated = home.Run({"update", novel.title});
    EXPECT_EQ(updated.status, 0) << updated.out << updated.err;
    checkBook();
}

// The hits link to an old address of the book, which the site redirects to its page: the relative
// links on that page lead from where it came from, and the novel downloads whole.
TEST(RuleSourceBooks, ThePagesOfARedirectedBookPageAreReadFromWhereItCameFrom) {
    RuleSourceHome home;
    const RuleSite site = RuleSite::Yunqi;
    const testsites::RuleSourceInfo& source = home.Sites().RuleSource(site);
    nlohmann::json json = nlohmann::json::parse(source.json);
    json["ruleSearch"]["bookUrl"] = "@css:h3.book-name > a[href]@href##/yunqi/book/##/yunqi/moved/";
    test::WriteBytes(rules::SourceFolder() / source.fileName, json.dump(2));
    const RuleNovelInfo& novel = home.StarNovel();
    std::string moved = home.Sites().RuleBookUrl(site, novel);
    const std::string book = moved.substr(moved.find("/yunqi/book/"));
    moved.replace(moved.find("/yunqi/book/"), std::string("/yunqi/book/").size(), "/yunqi/moved/");
    home.Sites().SetFault(moved, testsites::Fault::Redirect(book));
    const test::ChildExit exit =
        home.Get({novel.title, "--source", source.name, "--format", "utf8"});
    ASSERT_EQ(exit.status, 0) << exit.out << exit.err;
    EXPECT_EQ(test::ReadBytes(home.Books() / (novel.title + ".txt")),
              home.ExpectedUtf8(site, novel));
}

// Without --source: the built-in sites have no such novel, the 500 and the stalling source fail
// and are said, and the first working source in the store's order gives the novel.
TEST(RuleSourceBooks, GetTakesTheFirstSourceInOrderWhileFailingOnesAreReported) {
    RuleSourceHome home;
    const RuleNovelInfo& novel = home.StarNovel();
    const test::ChildExit exit = home.Get({novel.title, "--format", "utf8"});
    ASSERT_EQ(exit.status, 0) << exit.out << exit.err;
    EXPECT_NE(exit.err.find("书源失败：" + home.Name(RuleSite::SearchFails)), std::string::npos)
        << exit.err;
    EXPECT_NE(exit.err.find("书源失败：" + home.Name(RuleSite::PagesStall)), std::string::npos)
        << exit.err;
    EXPECT_EQ(test::ReadBytes(home.Books() / (novel.title + ".txt")),
              home.ExpectedUtf8(RuleSite::Shiguang, novel));
    const std::string shelf = home.Run({"shelf"}).out;
    EXPECT_NE(shelf.find("\t" + home.Name(RuleSite::Shiguang) + "\t"), std::string::npos) << shelf;
}

// Ctrl-C while the second page of chapter 3 hangs: chapters 1 and 2 stay, whole; the update
// then writes the rest, and the file is the one a clean run writes.
TEST(RuleSourceBooks, AStopInAChapterOfSeveralPagesKeepsTheWholeChaptersAndUpdateFinishes) {
    RuleSourceHome home;
    const RuleNovelInfo& novel = home.StarNovel();
    const RuleSite site = RuleSite::Yunqi;
    const testsites::RuleChapterInfo third = home.Sites().RuleChapter(site, novel, 3);
    ASSERT_GE(third.pageUrls.size(), 2u);
    home.Sites().SetFault(third.pageUrls[1], testsites::Fault::Stall(30s));
    const std::string stalledPath =
        third.pageUrls[1].substr(third.pageUrls[1].find('/', std::string("http://").size()));

    test::ChildProcess child(VAZOZ_CLI_PROGRAM,
                             {"get", novel.title, "--source", home.Name(site), "--format", "utf8",
                              "--jobs", "1", "--folder", home.Books().string()},
                             home.Environment());
    auto stalledAsked = [&] {
        for (const testsites::LoggedRequest& request : home.Sites().Requests()) {
            if (GbkToUtf8(request.target) == stalledPath) {
                return true;
            }
        }
        return false;
    };
    const std::filesystem::path book = home.Books() / (novel.title + ".txt");
    // In the third chapter, whose second page stalls, once the first two are in the book.
    ASSERT_TRUE(test::Eventually([&] {
        return stalledAsked() && test::ReadBytes(book) == home.ExpectedUtf8(site, novel, 2);
    }));
    child.Signal(SIGINT);
    const std::optional<test::ChildExit> stopped = child.Finish(20s);
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EQ(stopped->status, 130) << stopped->out << stopped->err;
    EXPECT_EQ(test::ReadBytes(book), home.ExpectedUtf8(site, novel, 2));

    home.Sites().ClearFaults();
    const test::ChildExit exit = home.Run({"update", novel.title});
    EXPECT_EQ(exit.status, 0) << exit.out << exit.err;
    EXPECT_EQ(test::ReadBytes(book), home.ExpectedUtf8(site, novel));
}

// A word GBK cannot write leaves the built-in sites out; the rule sources whose key is UTF-8
// find it.
TEST(RuleSourceBooks, ASearchForAWordGbkCannotWriteAsksTheRuleSources) {
    RuleSourceHome home;
    const test::ChildExit exit = home.Run({"search", "星河🌙旅人"});
    EXPECT_EQ(exit.status, 0) << exit.err;
    for (RuleSite site : {RuleSite::Yunqi, RuleSite::Shiguang}) {
        EXPECT_NE(exit.out.find("\t" + home.Name(site) + "\n"), std::string::npos) << exit.out;
    }
}

// The shelf knows the novel's source by its bookSourceUrl: renamed, it still updates the novel.
TEST(RuleSourceBooks, ARenamedSourceStillUpdatesItsNovels) {
    RuleSourceHome home;
    const RuleNovelInfo& novel = home.Novel("听风小记");
    const testsites::RuleSourceInfo& source = home.Sites().RuleSource(RuleSite::Songfeng);
    ASSERT_EQ(home.Get({novel.title, "--source", source.name, "--format", "utf8"}).status, 0);
    std::string json = source.json;
    const std::size_t name = json.find("\"" + source.name + "\"");
    ASSERT_NE(name, std::string::npos);
    json.replace(name, source.name.size() + 2, "\"松风新址\"");
    test::WriteBytes(rules::SourceFolder() / source.fileName, json);
    home.Sites().AddChapters(novel, 2);
    const test::ChildExit exit = home.Run({"update", novel.title});
    EXPECT_EQ(exit.status, 0) << exit.out << exit.err;
    EXPECT_EQ(test::ReadBytes(home.Books() / (novel.title + ".txt")),
              home.ExpectedUtf8(RuleSite::Songfeng, novel));
}

// A source removed leaves its novels on the shelf as they were: an update says so and fails.
TEST(RuleSourceBooks, AnUpdateFromARemovedSourceFailsAndLeavesTheShelfAlone) {
    RuleSourceHome home;
    const RuleNovelInfo& novel = home.StarNovel();
    const std::string& source = home.Name(RuleSite::Yunqi);
    ASSERT_EQ(home.Get({novel.title, "--source", source}).status, 0);
    const std::string shelf = home.Run({"shelf"}).out;
    ASSERT_EQ(home.Run({"source", "remove", source}).status, 0);
    const test::ChildExit exit = home.Run({"update", novel.title});
    EXPECT_EQ(exit.status, 1);
    EXPECT_NE(exit.out.find("》下载失败：没有这个书源（" + source + "）"), std::string::npos)
        << exit.out;
    const test::ChildExit check = home.Run({"update", novel.title, "--check"});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("没有这个书源"), std::string::npos) << check.out;
    EXPECT_EQ(home.Run({"shelf"}).out, shelf);
}

// The details of a rule source's row: its host, then the book page's intro, a line a sentence.
TEST(RuleSourceBooks, DetailsShowTheIntroOfTheBookPage) {
    RuleSourceHome home;
    const RuleNovelInfo& novel = home.StarNovel();
    const std::string url = home.Sites().RuleBookUrl(RuleSite::Yunqi, novel);
    const test::ChildExit exit = home.Run({"details", home.Name(RuleSite::Yunqi), url});
    EXPECT_EQ(exit.status, 0) << exit.err;
    EXPECT_NE(exit.out.find(novel.intro), std::string::npos) << exit.out;
}

// The cover is asked for as every page of the source is: with the source's header lines.
TEST(RuleSourceBooks, TheCoverIsAskedForWithTheSourcesHeader) {
    RuleSourceHome home;
    const RuleSite site = RuleSite::Shuhai;
    const RuleNovelInfo& novel = home.Novel("听风小记");
    const std::string url = home.Sites().RuleBookUrl(site, novel);
    const test::ChildExit exit = home.Run({"details", home.Name(site), url});
    EXPECT_EQ(exit.status, 0) << exit.err;
    int covers = 0;
    for (const testsites::LoggedRequest& request : home.Sites().Requests()) {
        if (GbkToUtf8(request.Path()).find("/shuhai/cover/") == std::string::npos) {
            continue;
        }
        ++covers;
        const auto agent = std::find_if(request.headers.begin(), request.headers.end(),
                                        [](const auto& h) { return h.first == "User-Agent"; });
        ASSERT_NE(agent, request.headers.end());
        EXPECT_EQ(agent->second, "Mozilla/5.0 (X11; Linux x86_64) vazoz-test");
    }
    EXPECT_EQ(covers, 1);
}

}  // namespace
}  // namespace vazoz
