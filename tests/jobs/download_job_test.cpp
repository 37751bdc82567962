#include "jobs/download_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "net/encoding.h"
#include "settings/paths.h"
#include "shelf/bookshelf.h"
#include "tests/jobs/download_fixture.h"
#include "tests/jobs/thread_heap.h"
#include "tests/support/eventually.h"
#include "testsites/markers.h"

namespace vazoz {
namespace {

using test::DownloadFixture;
using test::FixedStamp;
using test::RecordingSink;
using testsites::HardCase;
using testsites::NovelInfo;
using testsites::Site;
namespace markers = testsites::markers;

Text StartLine(const Text& title) {
    return FixedStamp() + Gbk("正在下载：《") + title + Gbk("》\r\n");
}
Text DoneLine(const Text& title) {
    return FixedStamp() + Gbk("《") + title + Gbk("》下载完成\r\n");
}
Text ChapterLine(const Text& title) {
    return Gbk("章节：") + title + Gbk(" 下载完成\r\n");
}
Text TotalLine() {
    return FixedStamp() + Gbk("共用时：38秒");
}

const NovelInfo& FirstOrdinary(testsites::StandIn& sites, Site site, int skip = 0) {
    for (const NovelInfo& novel : sites.Novels()) {
        if (novel.site == site && sites.NovelsTitled(novel.title).size() == 1 && skip-- == 0) {
            return novel;
        }
    }
    throw std::logic_error("the stand-in has no such novel");
}

// Puts the novel on the shelf with its plain file, as an earlier download of it left it: the
// file there is the novel's own.
void ShelveWithItsFile(const DownloadFixture& fixture, const NovelInfo& novel) {
    ShelfResult<Bookshelf> shelf = Bookshelf::Open(DefaultShelfFile());
    ASSERT_TRUE(shelf);
    ASSERT_TRUE(shelf->Put({novel.title,
                            novel.source,
                            novel.url,
                            {},
                            fixture.FileOf(novel.title),
                            BookFormat::kGbkText}));
}

// --- The records -------------------------------------------------------------------------------

struct ServedNovel {
    const char* name;
    Site site;
    Text listPath;
    std::string listPage;
    std::vector<std::pair<Text, std::string>> chapterPages;  // path, page
    Text expectedFile;
    bool listFound = true;  // false: the list page lacks its markers, so no file is made
};

// Pages served byte for byte: first the two examples the chapter reader is defined by. Site A
// pages are UTF-8 (and recoded), site B pages are GBK bytes taken as they are.
std::vector<ServedNovel> ServedNovels() {
    const std::string indent = markers::kNbspRun;
    const std::string siteAHead = "<html><head><meta charset=\"utf-8\"></head><body>";
    ServedNovel a{
        "site_a",
        Site::A,
        "/worked/a/",
        siteAHead + "<div>" + markers::kSiteAListStart + "<dt>正文</dt>\r\n" +
            markers::BlankText(20) + "<dd><a href=\"/12_345/6789.html\">第一章 开端</a></dd>\r\n" +
            markers::kSiteAListEnd + "\n</body></html>",
        {{"/12_345/6789.html",
          siteAHead + markers::kSiteATextStart + indent + "他来了。<br />\r\n" + "<br />\r\n" +
              indent + "她走了。readx();" + markers::kSiteATextEnd + "\n</body></html>"}},
        Gbk("第一章 开端\r\n\r\n\r\n他来了。\r\n\r\n\r\n她走了。\r\n"),
    };
    ServedNovel b{
        "site_b",
        Site::B,
        "/worked/b/",
        Utf8ToGbk(markers::kSiteBListStart +
                  "\n<li><a href=\"1001.html\" target=\"_blank\">第一章 开端</a></li>\r\n"
                  "<li><a href=\"1002.html\" target=\"_blank\">第二章 远行</a></li>\r\n</ul>"),
        {{"/worked/b/1001.html", Utf8ToGbk("<p>…<!--go-->" + indent + "他来了。<br /><br />" +
                                           indent + "她走了。<!--over-->…</p>")},
         {"/worked/b/1002.html", Utf8ToGbk("<!--go-->没有标签，也没有 readx();<!--over-->")}},
        Gbk("第一章 开端\r\n\r\n\r\n他来了。\r\n她走了。\r\n"
            "第二章 远行\r\n\r\n没有标签，也没有 readx();\r\n"),
    };
    // Link i goes with title i; a title past the last link has no page and is left out.
    ServedNovel fewerLinks{
        "site_b_fewer_links_than_titles",
        Site::B,
        "/worked/b2/",
        Utf8ToGbk(markers::kSiteBListStart +
                  "\n<li><a href=\"1.html\" target=\"_blank\">一</a></li>\r\n"
                  "<li><a target=\"_blank\">二</a></li>\r\n"
                  "<li><a href=\"3.html\" target=\"_blank\">三</a></li>\r\n</ul>"),
        {{"/worked/b2/1.html", "<!--go-->1<!--over-->"},
         {"/worked/b2/3.html", "<!--go-->3<!--over-->"}},
        Gbk("一\r\n\r\n1\r\n二\r\n\r\n3\r\n"),
    };
    // One space fewer at the end of the list's start marker: no list at all.
    std::string shortMarker = markers::kSiteAListStart;
    shortMarker.pop_back();
    ServedNovel spaceShort{
        "site_a_list_marker_one_space_short",
        Site::A,
        "/worked/a2/",
        siteAHead + shortMarker + "<dd><a href=\"/1/2.html\">第一章</a></dd>\r\n" +
            markers::kSiteAListEnd,
        {},
        "",
        false,
    };
    return {a, b, fewerLinks, spaceShort};
}

class ServedPages : public testing::TestWithParam<ServedNovel> {};

TEST_P(ServedPages, WriteTheDefinedRecordsFromTheDefinedRequests) {
    const ServedNovel& example = GetParam();
    DownloadFixture fixture;
    auto& sites = fixture.Sites();
    sites.SetFault(example.listPath, testsites::Fault::Status(200, example.listPage));
    // A list page without its markers is asked for once more per retry.
    std::vector<Text> expectedPaths(example.listFound ? 1 : 3, example.listPath);
    for (const auto& [path, page] : example.chapterPages) {
        sites.SetFault(path, testsites::Fault::Status(200, page));
        expectedPaths.push_back(path);
    }
    const int row = fixture.AddRow(Gbk("示例小说"), sites.BaseUrl() + example.listPath,
                                   testsites::SiteName(example.site));
    RecordingSink sink;
    EXPECT_EQ(DownloadJob(fixture.Table(), {row, row}, sink, fixture.Environment()),
              example.listFound ? 1 : 0);
    EXPECT_EQ(std::filesystem::exists(fixture.FileOf(Gbk("示例小说"))), example.listFound);
    EXPECT_EQ(fixture.FileBytes(Gbk("示例小说")), example.expectedFile);
    EXPECT_EQ(fixture.RequestPaths(), expectedPaths);
}

INSTANTIATE_TEST_SUITE_P(Pages, ServedPages, testing::ValuesIn(ServedNovels()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DownloadRecords, TheStandInsNovelsComeOutRecordForRecord) {
    DownloadFixture fixture;
    auto& sites = fixture.Sites();
    const std::vector<const NovelInfo*> novels = {
        &sites.Novel(HardCase::TrickyChaptersA), &sites.Novel(HardCase::TrickyChaptersB),
        &FirstOrdinary(sites, Site::A), &FirstOrdinary(sites, Site::B)};
    for (const NovelInfo* novel : novels) {
        fixture.AddNovel(*novel);
    }
    RecordingSink sink;
    EXPECT_EQ(DownloadJob(fixture.Table(), {1, 4}, sink, fixture.Environment()), 4);
    for (const NovelInfo* novel : novels) {
        EXPECT_EQ(fixture.FileBytes(novel->title), sites.DownloadedFile(*novel)) << novel->title;
    }
    // The hard cases as the cleaning rules leave them.
    for (const NovelInfo* novel : {novels[0], novels[1]}) {
        const Text many = sites.Chapter(*novel, testsites::kManyNbspRuns).record;
        EXPECT_NE(Find(many, markers::kNbspRun), -1) << "the 101st indent stays";
        const Text lone = sites.Chapter(*novel, testsites::kLoneLessThan).record;
        EXPECT_NE(Find(lone, "<"), -1) << "a \"<\" without \">\" stays";
        EXPECT_EQ(Find(sites.Chapter(*novel, 1).record, "readx();"), -1);
    }
}

// --- The job -----------------------------------------------------------------------------------

TEST(DownloadJob, ThreeNovelsGoInRowOrderWithTheLabelCountingUp) {
    DownloadFixture fixture;
    auto& sites = fixture.Sites();
    const std::vector<const NovelInfo*> novels = {&FirstOrdinary(sites, Site::A),
                                                  &FirstOrdinary(sites, Site::B),
                                                  &FirstOrdinary(sites, Site::A, 1)};
    for (const NovelInfo* novel : novels) {
        fixture.AddNovel(*novel);
    }
    // An earlier download of the second novel is replaced, not appended to.
    ShelveWithItsFile(fixture, *novels[1]);
    test::WriteBytes(fixture.FileOf(novels[1]->title), "an earlier download\r\n");
    // One connection: the novels one after the other, in the order the requests are checked in.
    fixture.SetSetting(ConnectionsPerHostKey(), "1");

    RecordingSink sink;
    EXPECT_EQ(DownloadJob(fixture.Table(), {1, 3}, sink, fixture.Environment()), 3);

    std::vector<Text> events = {"max 3", "label 0\\3"};
    std::vector<Text> paths;
    for (int i = 0; i < 3; ++i) {
        const NovelInfo& novel = *novels[static_cast<std::size_t>(i)];
        events.push_back("log " + StartLine(novel.title));
        events.push_back("log " + DoneLine(novel.title));
        events.push_back("label " + IntToText(i + 1) + "\\3");
        events.push_back("progress " + IntToText(i + 1));
        const std::vector<Text> novelPaths = fixture.NovelPaths(novel);
        paths.insert(paths.end(), novelPaths.begin(), novelPaths.end());
        EXPECT_EQ(fixture.FileBytes(novel.title), sites.DownloadedFile(novel)) << novel.title;
    }
    events.push_back("elapsed");
    events.push_back("log " + TotalLine());
    EXPECT_EQ(sink.Events(), events);
    EXPECT_EQ(fixture.RequestPaths(), paths);
}

// Only the exact value "真" switches the chapter lines on.
TEST(DownloadJob, LogsEveryLineByteForByteWithChapterLinesOnlyForTrue) {
    const struct {
        const char* value;  // nullptr: no such key
        bool lines;
    } cases[] = {{"真", true},  {"假", false},   {"", false},
                 {"是", false}, {"真真", false}, {nullptr, false}};
    for (const auto& c : cases) {
        DownloadFixture fixture;
        const NovelInfo& novel = FirstOrdinary(fixture.Sites(), Site::B);
        fixture.AddNovel(novel);
        if (c.value != nullptr) {
            fixture.SetSetting(ShowChaptersKey(), Gbk(c.value));
        }
        RecordingSink sink;
        DownloadJob(fixture.Table(), {1, 1}, sink, fixture.Environment());

        Text expected = StartLine(novel.title);
        for (const testsites::ChapterInfo& chapter : fixture.Sites().Chapters(novel)) {
            expected += c.lines ? ChapterLine(chapter.title) : "";
        }
        expected += DoneLine(novel.title) + TotalLine();
        EXPECT_EQ(sink.Log(), expected) << (c.value ? c.value : "(absent)");
    }
}

// However the list page fails, after its retries an earlier file of the title keeps its bytes.
TEST(DownloadJob, AListPageThatFailsLeavesAnEarlierFileAlone) {
    const struct {
        const char* name;
        testsites::Fault fault;
        const char* reason;
    } cases[] = {{"reset", testsites::Fault::Reset(), "连接失败"},
                 {"busy", testsites::Fault::Status(503, "busy"), "服务器错误 503"},
                 {"no markers", testsites::Fault::WithoutMarkers(), "页面无正文"}};
    for (const auto& c : cases) {
        DownloadFixture fixture;
        const NovelInfo& novel = FirstOrdinary(fixture.Sites(), Site::A);
        fixture.Sites().SetFault(test::PathOf(novel.url), c.fault);
        fixture.AddNovel(novel);
        test::WriteBytes(fixture.FileOf(novel.title), "an earlier download\r\n");
        RecordingSink sink;
        EXPECT_EQ(DownloadJob(fixture.Table(), {1, 1}, sink, fixture.Environment()), 0);
        EXPECT_EQ(fixture.FileBytes(novel.title), "an earlier download\r\n") << c.name;
        EXPECT_EQ(sink.Log(), StartLine(novel.title) + FixedStamp() + Gbk("《") + novel.title +
                                  Gbk("》下载失败：目录页（") + Gbk(c.reason) + Gbk("）\r\n") +
                                  TotalLine())
            << c.name;
        EXPECT_EQ(fixture.RequestPaths(), std::vector<Text>(3, test::PathOf(novel.url))) << c.name;
    }
}

// A chapter that still fails after its retries ends the novel: the file holds exactly the
// records before it, and the log says why and how much was saved, chapter lines or not.
TEST(DownloadJob, AChapterThatAlwaysFailsEndsTheNovelAfterTheRecordsBeforeIt) {
    const struct {
        const char* name;
        testsites::Fault fault;
        const char* reason;
        bool chapterLines;
        int requests = 3;  // of the failing page: the first and two retries
    } cases[] = {{"no markers", testsites::Fault::WithoutMarkers(), "页面无正文", true},
                 {"busy", testsites::Fault::Status(503, ""), "服务器错误 503", true},
                 // libcurl itself asks once more when a kept connection dies unanswered.
                 {"reset", testsites::Fault::Reset(), "连接失败", false, 4},
                 {"cut short", testsites::Fault::ShortBody(), "连接失败", false},
                 {"slow", testsites::Fault::Delay(std::chrono::seconds(3)), "超时", true}};
    for (const auto& c : cases) {
        DownloadFixture fixture;
        auto& sites = fixture.Sites();
        const NovelInfo& novel = FirstOrdinary(sites, Site::A);
        const std::vector<testsites::ChapterInfo> chapters = sites.Chapters(novel);
        sites.SetFault(test::PathOf(chapters[1].url), c.fault);
        fixture.AddNovel(novel);
        fixture.SetSetting(ShowChaptersKey(), c.chapterLines ? Gbk("真") : Gbk("假"));
        DownloadEnvironment env = fixture.Environment();
        env.requestDeadline = std::chrono::milliseconds(300);
        RecordingSink sink;
        EXPECT_EQ(DownloadJob(fixture.Table(), {1, 1}, sink, env), 0) << c.name;

        EXPECT_EQ(fixture.FileBytes(novel.title), chapters[0].record) << c.name;
        const Text reason = Gbk(c.reason);
        Text log = StartLine(novel.title);
        if (c.chapterLines) {
            log += ChapterLine(chapters[0].title);
            for (int retry = 0; retry < 2; ++retry) {
                log += Gbk("章节：") + chapters[1].title + Gbk(" 重试（") + reason + Gbk("）\r\n");
            }
        }
        log += Gbk("章节：") + chapters[1].title + Gbk(" 下载失败（") + reason + Gbk("）\r\n");
        log += FixedStamp() + Gbk("《") + novel.title + Gbk("》下载未完成：已保存 1/") +
               IntToText(static_cast<int>(chapters.size())) + Gbk(" 章\r\n");
        EXPECT_EQ(sink.Log(), log + TotalLine()) << c.name;
        const std::vector<Text> paths = fixture.RequestPaths();
        EXPECT_EQ(std::count(paths.begin(), paths.end(), test::PathOf(chapters[1].url)), c.requests)
            << c.name;
        EXPECT_EQ(std::count(paths.begin(), paths.end(), test::PathOf(chapters[2].url)), 0)
            << c.name;
    }
}

// A row of a source the program does not know (or a book source since removed) has no list to
// read: the novel fails, and no file is made for it.
TEST(DownloadJob, ASourceTheProgramDoesNotKnowFailsAndRequestsNothing) {
    for (const char* source : {"笔趣阁 ", " 乐文", "其他", ""}) {
        DownloadFixture fixture;
        const NovelInfo& novel = FirstOrdinary(fixture.Sites(), Site::A);
        fixture.AddRow(novel.title, novel.url, Gbk(source));
        RecordingSink sink;
        EXPECT_EQ(DownloadJob(fixture.Table(), {1, 1}, sink, fixture.Environment()), 0);
        EXPECT_TRUE(fixture.RequestPaths().empty()) << source;
        EXPECT_FALSE(std::filesystem::exists(fixture.FileOf(novel.title))) << source;
        EXPECT_EQ(sink.Log(), StartLine(novel.title) + FixedStamp() + Gbk("《") + novel.title +
                                  Gbk("》下载失败：没有这个书源（") + Gbk(source) + Gbk("）\r\n") +
                                  TotalLine());
    }
}

TEST(DownloadJob, WithoutAFolderSettingTheFileGoesToTheDesktop) {
    DownloadFixture fixture;
    const NovelInfo& novel = FirstOrdinary(fixture.Sites(), Site::B);
    fixture.AddNovel(novel);
    const Text desktop = DefaultDownloadFolder();  // $HOME/Desktop/ with its "/"
    std::filesystem::create_directories(FsPath(desktop));
    for (bool absent : {false, true}) {
        if (absent) {
            fixture.RemoveSettings();
        } else {
            fixture.SetSetting(FolderKey(), "");
        }
        RecordingSink sink;
        EXPECT_EQ(DownloadJob(fixture.Table(), {1, 1}, sink, fixture.Environment()), 1);
        EXPECT_EQ(test::ReadBytes(FsPath(desktop + "/" + novel.title + ".txt")),
                  fixture.Sites().DownloadedFile(novel));
        std::filesystem::remove(FsPath(desktop + novel.title + ".txt"));
    }
}

TEST(DownloadJob, AStopDuringAChapterKeepsTheCompleteRecordsAndEndsAtOnce) {
    DownloadFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = FirstOrdinary(sites, Site::A);
    const std::vector<testsites::ChapterInfo> chapters = sites.Chapters(novel);
    const Text stalled = test::PathOf(chapters[2].url);
    sites.SetFault(stalled, testsites::Fault::Stall(std::chrono::seconds(30)));
    fixture.AddNovel(novel);
    fixture.AddNovel(FirstOrdinary(sites, Site::B));
    fixture.SetSetting(ShowChaptersKey(), Gbk("真"));
    // One connection: the novels one after the other, in the order the requests are checked in.
    fixture.SetSetting(ConnectionsPerHostKey(), "1");

    StopSource stop;
    RecordingSink sink;
    sink.watched = stop.get_token();
    std::thread worker([&] {
        DownloadJob(fixture.Table(), {1, 2}, sink, fixture.Environment(), stop.get_token());
    });
    // The third chapter's request is in flight once the stand-in has logged it, and the second
    // chapter is in the book once its line is in the log; half of the third's page is on its
    // way (the stop must hold whether it has arrived or not).
    ASSERT_TRUE(test::Eventually([&] {
        return fixture.RequestPaths().size() >= 4 &&
               sink.Log().ends_with(ChapterLine(chapters[1].title));
    }));
    const auto stoppedAt = std::chrono::steady_clock::now();
    stop.request_stop();
    worker.join();

    EXPECT_LT(std::chrono::steady_clock::now() - stoppedAt, std::chrono::seconds(3));
    EXPECT_EQ(fixture.FileBytes(novel.title), chapters[0].record + chapters[1].record);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<Text> paths = fixture.RequestPaths();
    ASSERT_EQ(paths.size(), 4u) << "no request after the stop";
    EXPECT_EQ(paths.back(), stalled);
    EXPECT_EQ(sink.Log(), StartLine(novel.title) + ChapterLine(chapters[0].title) +
                              ChapterLine(chapters[1].title));
    EXPECT_EQ(sink.LateCalls(), 0);
    EXPECT_EQ(sink.LogAtStop(), FixedStamp() + Gbk("《") + novel.title +
                                    Gbk("》已停止：已保存 2/") +
                                    IntToText(static_cast<int>(chapters.size())) + Gbk(" 章\r\n"));
    EXPECT_EQ(test::Listing(fixture.Downloads()), GbkToUtf8(novel.title) + ".txt\n")
        << "the second novel gets no file";
}

TEST(DownloadJob, AStopBeforeTheListArrivesSaysThatNothingWasSaved) {
    DownloadFixture fixture;
    const NovelInfo& novel = FirstOrdinary(fixture.Sites(), Site::A);
    fixture.Sites().SetFault(test::PathOf(novel.url),
                             testsites::Fault::Stall(std::chrono::seconds(30)));
    fixture.AddNovel(novel);
    StopSource stop;
    RecordingSink sink;
    sink.watched = stop.get_token();
    std::thread worker([&] {
        DownloadJob(fixture.Table(), {1, 1}, sink, fixture.Environment(), stop.get_token());
    });
    ASSERT_TRUE(test::Eventually([&] { return !fixture.RequestPaths().empty(); }));
    stop.request_stop();
    worker.join();

    EXPECT_EQ(sink.Log(), StartLine(novel.title));
    EXPECT_EQ(sink.LogAtStop(),
              FixedStamp() + Gbk("《") + novel.title + Gbk("》已停止：已保存 0/0 章\r\n"));
    EXPECT_EQ(sink.LateCalls(), 0);
    EXPECT_EQ(test::Listing(fixture.Downloads()), "");
}

// --- Mended faults -----------------------------------------------------------------------------

Text FailureLine(const Text& path, const char* reason) {
    return FixedStamp() + Gbk("无法写入文件：") + path + Gbk("（") + Gbk(reason) + Gbk("）\r\n");
}

TEST(DownloadJob, AFolderThatCannotTakeTheFileIsReportedAndNothingIsRequested) {
    const struct {
        const char* name;
        Text (*folder)(DownloadFixture&);  // the folder setting
        const char* reason;
    } cases[] = {
        {"a name too long",
         [](DownloadFixture& f) { return f.DownloadsText() + "/" + Text(300, 'a'); }, "文件名过长"},
        {"a file",
         [](DownloadFixture& f) {
             test::WriteBytes(f.Downloads() / "plain", "");
             return f.DownloadsText() + "/plain";
         },
         "路径中有一段不是文件夹"},
    };
    for (const auto& c : cases) {
        DownloadFixture fixture;
        const NovelInfo& first = FirstOrdinary(fixture.Sites(), Site::A);
        const NovelInfo& second = FirstOrdinary(fixture.Sites(), Site::B);
        fixture.AddNovel(first);
        fixture.AddNovel(second);
        const Text folder = c.folder(fixture);
        fixture.SetSetting(FolderKey(), folder);
        // One connection: the novels one after the other, in the order the requests are checked in.
        fixture.SetSetting(ConnectionsPerHostKey(), "1");
        RecordingSink sink;
        EXPECT_EQ(DownloadJob(fixture.Table(), {1, 2}, sink, fixture.Environment()), 0);
        EXPECT_EQ(sink.Log(), StartLine(first.title) +
                                  FailureLine(folder + "/" + first.title + ".txt", c.reason) +
                                  StartLine(second.title) +
                                  FailureLine(folder + "/" + second.title + ".txt", c.reason) +
                                  TotalLine())
            << c.name;
        // The lists arrived; only then was the file refused.
        EXPECT_EQ(fixture.RequestPaths(),
                  (std::vector<Text>{test::PathOf(first.url), test::PathOf(second.url)}))
            << c.name;
    }
}

// The novel's entry on the shelf; a test failure when there is none.
std::optional<ShelfEntry> ShelfEntryOf(const NovelInfo& novel) {
    ShelfResult<Bookshelf> opening = Bookshelf::Open(DefaultShelfFile());
    if (!opening) {
        ADD_FAILURE() << GbkToUtf8(ShelfProblemText(DefaultShelfFile(), opening.error()));
        return std::nullopt;
    }
    std::optional<ShelfEntry> entry = opening->Find(novel.source, novel.url).value();
    EXPECT_TRUE(entry.has_value()) << "not on the shelf";
    return entry;
}

// A folder that does not exist yet is made, as downloaders do, and the path the shelf keeps
// names the file with single "/"s whatever the setting looks like.
TEST(DownloadJob, AMissingFolderIsCreatedAndTheStoredPathHasSingleSlashes) {
    const struct {
        const char* name;
        Text (*folder)(DownloadFixture&);  // the folder setting; empty: none
        Text (*expected)(DownloadFixture&);
    } cases[] = {
        {"nested new folders",
         [](DownloadFixture& f) { return f.DownloadsText() + Gbk("/新/目录"); },
         [](DownloadFixture& f) { return f.DownloadsText() + Gbk("/新/目录"); }},
        {"ending with a slash", [](DownloadFixture& f) { return f.DownloadsText() + "/end/"; },
         [](DownloadFixture& f) { return f.DownloadsText() + "/end"; }},
        {"doubled slashes", [](DownloadFixture& f) { return f.DownloadsText() + "//two//"; },
         [](DownloadFixture& f) { return f.DownloadsText() + "/two"; }},
        // $HOME/Desktop/, which this home does not have.
        {"the default desktop", [](DownloadFixture&) { return Text(); },
         [](DownloadFixture& f) { return FromFsPath(f.Home()) + "/Desktop"; }},
    };
    for (const auto& c : cases) {
        DownloadFixture fixture;
        const NovelInfo& novel = FirstOrdinary(fixture.Sites(), Site::B);
        fixture.AddNovel(novel);
        const Text folder = c.folder(fixture);
        if (folder.empty()) {
            fixture.RemoveSettings();
        } else {
            fixture.SetSetting(FolderKey(), folder);
        }
        RecordingSink sink;
        EXPECT_EQ(DownloadJob(fixture.Table(), {1, 1}, sink, fixture.Environment()), 1) << c.name;
        const Text path = c.expected(fixture) + "/" + novel.title + ".txt";
        EXPECT_EQ(test::ReadBytes(FsPath(path)), fixture.Sites().DownloadedFile(novel)) << c.name;
        EXPECT_EQ(sink.Log(), StartLine(novel.title) + DoneLine(novel.title) + TotalLine())
            << c.name;
        const std::optional<ShelfEntry> entry = ShelfEntryOf(novel);
        ASSERT_TRUE(entry) << c.name;
        EXPECT_EQ(entry->novel.file.native(), FsPath(path).native()) << c.name;
    }
}

// A second download of a novel into a folder where its file cannot be made: the shelf still
// names the whole book of the first download, as it was.
TEST(DownloadJob, AFileThatCannotBeOpenedLeavesTheShelfEntryOfTheBookBefore) {
    DownloadFixture fixture;
    const NovelInfo& novel = FirstOrdinary(fixture.Sites(), Site::A);
    fixture.AddNovel(novel);
    RecordingSink first;
    ASSERT_EQ(DownloadJob(fixture.Table(), {1, 1}, first, fixture.Environment()), 1);
    const std::optional<ShelfEntry> before = ShelfEntryOf(novel);
    ASSERT_TRUE(before);

    test::WriteBytes(fixture.Downloads() / "plain", "");
    const Text folder = fixture.DownloadsText() + "/plain/sub";
    fixture.SetSetting(FolderKey(), folder);
    RecordingSink sink;
    EXPECT_EQ(DownloadJob(fixture.Table(), {1, 1}, sink, fixture.Environment()), 0);
    EXPECT_EQ(sink.Log(),
              StartLine(novel.title) +
                  FailureLine(folder + "/" + novel.title + ".txt", "路径中有一段不是文件夹") +
                  TotalLine());
    EXPECT_EQ(ShelfEntryOf(novel), before);
    EXPECT_EQ(fixture.FileBytes(novel.title), fixture.Sites().DownloadedFile(novel));
}

// Three novels of one title (one of site A, two of site B by different authors): each gets a
// file of its own, and downloading one of them again keeps its file. The log names their
// sources, in the job that brings them to the shelf as in a later one.
TEST(DownloadJob, NovelsOfOneTitleGetFilesOfTheirOwn) {
    DownloadFixture fixture;
    auto& sites = fixture.Sites();
    const Text title = sites.Novel(HardCase::OnBothSites).title;
    const std::vector<const NovelInfo*> novels = sites.NovelsTitled(title);
    ASSERT_EQ(novels.size(), 3u);
    ASSERT_EQ(novels[0]->site, Site::A);
    for (const NovelInfo* novel : novels) {
        fixture.AddNovel(*novel);
    }
    const Text names[] = {title, title + Gbk("（乐文）"), title + Gbk("（乐文 2）")};
    RecordingSink sink;
    EXPECT_EQ(DownloadJob(fixture.Table(), {1, 3}, sink, fixture.Environment()), 3);
    Text log;
    std::vector<Text> closing;
    for (std::size_t i = 0; i < novels.size(); ++i) {
        EXPECT_TRUE(fixture.FileBytes(names[i]) == sites.DownloadedFile(*novels[i])) << i;
        const Text path = fixture.DownloadsText() + "/" + names[i] + ".txt";
        EXPECT_EQ(ShelfEntryOf(*novels[i])->novel.file, FsPath(path)) << i;
        const Text named = Gbk("《") + title + Gbk("》（") + novels[i]->source + Gbk("）");
        closing.push_back(FixedStamp() + named + Gbk("下载完成") +
                          (i == 0 ? Text() : Gbk("，保存为：") + path) + "\r\n");
        log += FixedStamp() + Gbk("正在下载：") + named + "\r\n" + closing.back();
    }
    EXPECT_EQ(sink.Log(), log + TotalLine());

    RecordingSink again;
    EXPECT_EQ(DownloadJob(fixture.Table(), {2, 2}, again, fixture.Environment()), 1);
    EXPECT_EQ(ShelfEntryOf(*novels[1])->novel.file, fixture.FileOf(names[1]));
    EXPECT_EQ(again.Log(), FixedStamp() + Gbk("正在下载：《") + title + Gbk("》（乐文）\r\n") +
                               closing[1] + TotalLine());
    std::vector<std::string> sorted;
    for (const Text& name : names) {
        sorted.push_back(GbkToUtf8(name) + ".txt\n");
    }
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(test::Listing(fixture.Downloads()), sorted[0] + sorted[1] + sorted[2])
        << "no fourth file";
}

// The file, or its folder, is removed while the novel is being written: the records reach no
// file anybody finds, so the novel is no success, and its entry says it is not whole.
TEST(DownloadJob, AFileRemovedWhileItIsWrittenIsAFailure) {
    const struct {
        const char* name;
        void (*act)(const std::filesystem::path& file);
        const char* left;  // what is at the path afterwards; nullptr: nothing
    } cases[] = {
        {"file removed", [](const std::filesystem::path& file) { std::filesystem::remove(file); },
         nullptr},
        {"folder removed",
         [](const std::filesystem::path& file) { std::filesystem::remove_all(file.parent_path()); },
         nullptr},
        {"file replaced",
         [](const std::filesystem::path& file) {
             std::filesystem::remove(file);
             test::WriteBytes(file, "another file");
         },
         "another file"},
    };
    for (const auto& c : cases) {
        DownloadFixture fixture;
        const NovelInfo& novel = FirstOrdinary(fixture.Sites(), Site::B);
        fixture.AddNovel(novel);
        const std::filesystem::path file = fixture.FileOf(novel.title);
        RecordingSink sink;
        sink.onChapter = [&](int done) {
            if (done == 2) {
                c.act(file);
            }
        };
        EXPECT_EQ(DownloadJob(fixture.Table(), {1, 1}, sink, fixture.Environment()), 0) << c.name;
        EXPECT_EQ(sink.Log(), StartLine(novel.title) +
                                  FailureLine(fixture.DownloadsText() + "/" + novel.title + ".txt",
                                              "文件已被移走") +
                                  TotalLine())
            << c.name;
        EXPECT_EQ(std::filesystem::exists(file), c.left != nullptr) << c.name;
        if (c.left != nullptr) {
            EXPECT_EQ(test::ReadBytes(file), c.left) << c.name;
        }
        const std::optional<ShelfEntry> entry = ShelfEntryOf(novel);
        ASSERT_TRUE(entry) << c.name;
        EXPECT_FALSE(entry->complete) << c.name;
    }
}

TEST(DownloadJob, AFileThatCannotBeCreatedDoesNotStopTheNextNovel) {
    DownloadFixture fixture;
    const NovelInfo& first = FirstOrdinary(fixture.Sites(), Site::A);
    const NovelInfo& second = FirstOrdinary(fixture.Sites(), Site::B);
    fixture.AddNovel(first);
    fixture.AddNovel(second);
    // A folder in the place of the novel's own file.
    ShelveWithItsFile(fixture, first);
    std::filesystem::create_directory(fixture.FileOf(first.title));
    // One connection: the novels one after the other, in the order the requests are checked in.
    fixture.SetSetting(ConnectionsPerHostKey(), "1");
    RecordingSink sink;
    EXPECT_EQ(DownloadJob(fixture.Table(), {1, 2}, sink, fixture.Environment()), 1);
    EXPECT_EQ(sink.Log(), StartLine(first.title) +
                              FailureLine(fixture.DownloadsText() + "/" + first.title + ".txt",
                                          "已有同名的文件夹") +
                              StartLine(second.title) + DoneLine(second.title) + TotalLine());
    std::vector<Text> paths{test::PathOf(first.url)};
    const std::vector<Text> secondPaths = fixture.NovelPaths(second);
    paths.insert(paths.end(), secondPaths.begin(), secondPaths.end());
    EXPECT_EQ(fixture.RequestPaths(), paths);
    EXPECT_EQ(fixture.FileBytes(second.title), fixture.Sites().DownloadedFile(second));
}

TEST(DownloadJob, AFullDiskIsReportedAndTheNovelRequestsNoMoreChapters) {
    DownloadFixture fixture;
    const NovelInfo& first = FirstOrdinary(fixture.Sites(), Site::A);
    const NovelInfo& second = FirstOrdinary(fixture.Sites(), Site::B);
    fixture.AddNovel(first);
    fixture.AddNovel(second);
    ShelveWithItsFile(fixture, first);
    std::filesystem::create_symlink("/dev/full", fixture.FileOf(first.title));
    // One connection: the novels one after the other, in the order the requests are checked in.
    fixture.SetSetting(ConnectionsPerHostKey(), "1");
    RecordingSink sink;
    EXPECT_EQ(DownloadJob(fixture.Table(), {1, 2}, sink, fixture.Environment()), 1);
    EXPECT_EQ(sink.Log(),
              StartLine(first.title) +
                  FailureLine(fixture.DownloadsText() + "/" + first.title + ".txt", "磁盘已满") +
                  StartLine(second.title) + DoneLine(second.title) + TotalLine());
    std::vector<Text> paths = fixture.NovelPaths(first);
    paths.resize(2);  // the list page and the chapter whose record could not be written
    const std::vector<Text> secondPaths = fixture.NovelPaths(second);
    paths.insert(paths.end(), secondPaths.begin(), secondPaths.end());
    EXPECT_EQ(fixture.RequestPaths(), paths);
}

TEST(DownloadJob, ATitleNeverLeadsTheFileOutOfTheDownloadFolder) {
    for (int i = 0; i < 4; ++i) {
        DownloadFixture fixture;
        const NovelInfo& novel = fixture.Sites().Novel(HardCase::SlashInTitle);
        Text slashName = novel.title;
        std::replace(slashName.begin(), slashName.end(), '/', '_');
        const std::pair<Text, Text> cases[] = {{novel.title, slashName},
                                               {"../" + Gbk("逃出"), ".._" + Gbk("逃出")},
                                               {"..", "_"},
                                               {".", "_"}};
        const auto& [title, name] = cases[i];
        fixture.AddRow(title, novel.url, novel.source);
        const std::string homeBefore = test::Listing(fixture.Home());
        RecordingSink sink;
        EXPECT_EQ(DownloadJob(fixture.Table(), {1, 1}, sink, fixture.Environment()), 1);
        EXPECT_EQ(fixture.FileBytes(name), fixture.Sites().DownloadedFile(novel)) << title;
        EXPECT_EQ(test::Listing(fixture.Downloads()), GbkToUtf8(name) + ".txt\n") << title;
        EXPECT_EQ(test::Listing(fixture.Home()), homeBefore) << title;
        const Text path = fixture.DownloadsText() + "/" + name + ".txt";
        EXPECT_EQ(sink.Log(), StartLine(title) + FixedStamp() + Gbk("《") + title +
                                  Gbk("》下载完成，保存为：") + path + "\r\n" + TotalLine());
    }
}

TEST(DownloadJob, RowsTheTableNoLongerHoldsAreSkipped) {
    const struct {
        const char* name;
        SelectionRange range;
        int rowsLogged;  // of the two novels
    } cases[] = {
        {"past the table", {1, 5}, 2},
        {"no selection", {-1, -1}, 0},
        {"grid row without hidden item", {3, 3}, 0},
    };
    for (const auto& c : cases) {
        DownloadFixture fixture;
        const NovelInfo& first = FirstOrdinary(fixture.Sites(), Site::A);
        const NovelInfo& second = FirstOrdinary(fixture.Sites(), Site::B);
        fixture.AddNovel(first);
        fixture.AddNovel(second);
        fixture.Table().AppendGridRow();  // a row that lost its hidden item
        fixture.Table().SetCellText(3, kTitleColumn, Gbk("孤行"));
        RecordingSink sink;
        DownloadJob(fixture.Table(), c.range, sink, fixture.Environment());

        const int total = c.range.lastRow - c.range.firstRow + 1;
        Text log;
        std::vector<std::string> names;
        for (int i = 0; i < c.rowsLogged; ++i) {
            const NovelInfo& novel = i == 0 ? first : second;
            log += StartLine(novel.title) + DoneLine(novel.title);
            names.push_back(GbkToUtf8(novel.title) + ".txt\n");
        }
        std::sort(names.begin(), names.end());
        std::string files;
        for (const std::string& name : names) {
            files += name;
        }
        EXPECT_EQ(sink.Log(), log + TotalLine()) << c.name;
        const std::vector<Text> events = sink.Events();
        EXPECT_NE(std::find(events.begin(), events.end(),
                            "label " + IntToText(total) + "\\" + IntToText(total)),
                  events.end())
            << c.name << ": every row of the range counts as dealt with";
        EXPECT_EQ(test::Listing(fixture.Downloads()), files) << c.name;
    }
}

// The novel's text passes through one chapter at a time: while the last chapters are written
// the download holds no more than while the first ones were. The download fetches on worker
// threads, so the whole process is counted; the stand-in's request log is emptied as it goes,
// so that only what the download holds can grow.
TEST(DownloadMemory, ANovelOfFiveThousandChaptersHoldsOneChapterAtATime) {
    testsites::StandInOptions options;
    options.novels = 2;
    options.chapters = 5000;
    DownloadFixture fixture(options);
    const NovelInfo& novel = FirstOrdinary(fixture.Sites(), Site::B);
    fixture.AddNovel(novel);
    std::int64_t afterFirstChapters = 0;
    std::int64_t peak = 0;
    RecordingSink sink;
    sink.onChapter = [&](int done) {
        fixture.Sites().ClearRequests();
        if (done == 100) {
            afterFirstChapters = test::ProcessHeapBytes();
        }
        peak = std::max(peak, test::ProcessHeapBytes());
    };
    EXPECT_EQ(DownloadJob(fixture.Table(), {1, 1}, sink, fixture.Environment()), 1);
    const auto fileSize =
        static_cast<std::int64_t>(std::filesystem::file_size(fixture.FileOf(novel.title)));
    ASSERT_GT(fileSize, 3 << 20) << "a novel large enough to show what it would hold";
    EXPECT_LT(peak - afterFirstChapters, fileSize / 50)
        << "peak " << peak << ", after 100 chapters " << afterFirstChapters;
}

}  // namespace
}  // namespace vazoz
