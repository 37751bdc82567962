// Downloading an EPUB onto the shelf where it can go wrong: a title too long for the book's
// work files, a folder that cannot take the book, the novel taken off the shelf while its
// chapters wait there, and its details read while the chapters download.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "net/encoding.h"
#include "settings/paths.h"
#include "tests/book/book_samples.h"
#include "tests/jobs/update_fixture.h"

namespace vazoz {
namespace {

using namespace std::chrono_literals;
using test::FixedStamp;
using test::RecordingSink;
using test::UpdateFixture;
using testsites::NovelInfo;

Text StartLine(const Text& title) {
    return FixedStamp() + Gbk("正在下载：《") + title + Gbk("》\r\n");
}

Text Times(const Text& unit, int n) {
    Text out;
    for (int i = 0; i < n; ++i) {
        out += unit;
    }
    return out;
}

std::size_t NavLinks(const std::filesystem::path& book) {
    const test::EpubReader epub(book);
    return test::ElementTexts(epub.Entry("OEBPS/nav.xhtml").value_or(""), ".xhtml\">", "</a>")
        .size();
}

struct LongTitleCase {
    const char* name;
    int characters;  // of the title, each three bytes in UTF-8
    int kept;        // of the book's name
};

class LongTitle : public testing::TestWithParam<LongTitleCase> {};

// The book is written as "<name>.part" and libzip's "<name>.part.XXXXXX" first: the title is
// cut so that those names fit the file system too.
TEST_P(LongTitle, TheBookIsWrittenUnderANameItsWorkFilesFitBeside) {
    const LongTitleCase& c = GetParam();
    UpdateFixture fixture;
    const NovelInfo& novel = fixture.Sites().Novels().back();
    const Text title = Times(Gbk("书"), c.characters);
    const int row = fixture.AddRow(title, novel.url, novel.source);
    RecordingSink sink;
    EXPECT_EQ(
        DownloadJob(fixture.Table(), {row, row}, sink, fixture.EnvironmentIn(BookFormat::kEpub)), 1)
        << sink.Log();
    const Text name = Times(Gbk("书"), c.kept) + ".epub";
    EXPECT_EQ(test::Listing(fixture.Downloads()), GbkToUtf8(name) + "\n");
    EXPECT_EQ(NavLinks(fixture.Downloads() / FsPath(name)),
              static_cast<std::size_t>(novel.chapterCount));
}

INSTANTIATE_TEST_SUITE_P(Titles, LongTitle,
                         testing::Values(LongTitleCase{"KeptWhole", 79, 79},
                                         LongTitleCase{"EightyCharacters", 80, 79},
                                         LongTitleCase{"TwoHundredCharacters", 200, 79}),
                         [](const testing::TestParamInfo<LongTitleCase>& info) {
                             return info.param.name;
                         });

TEST(EpubDownload, AFolderThatCannotTakeTheBookIsReportedBeforeAnyChapterIsFetched) {
    UpdateFixture fixture;
    const NovelInfo& novel = fixture.Sites().Novels().back();
    test::WriteBytes(fixture.Downloads() / "plain", "");
    const Text folder = fixture.DownloadsText() + "/plain";
    fixture.SetSetting(FolderKey(), folder);
    const int row = fixture.AddNovel(novel);
    RecordingSink sink;
    EXPECT_EQ(
        DownloadJob(fixture.Table(), {row, row}, sink, fixture.EnvironmentIn(BookFormat::kEpub)),
        0);
    EXPECT_EQ(sink.Log(), StartLine(novel.title) + FixedStamp() + Gbk("无法写入文件：") + folder +
                              "/" + novel.title + Gbk(".epub（路径中有一段不是文件夹）\r\n") +
                              test::TotalLine());
    const std::vector<Text> requested = fixture.RequestPaths();
    for (const Text& chapter : fixture.NovelPaths(novel)) {
        if (chapter != test::PathOf(novel.url)) {
            EXPECT_EQ(std::count(requested.begin(), requested.end(), chapter), 0) << chapter;
        }
    }
}

struct RemovalCase {
    const char* name;
    int afterChapters;  // the novel is taken off the shelf once this many are kept; -1: all
};

class RemovedFromTheShelf : public testing::TestWithParam<RemovalCase> {};

TEST_P(RemovedFromTheShelf, DuringTheDownloadIsSaidAsSuchAndLeavesNoBook) {
    UpdateFixture fixture;
    const NovelInfo& novel = fixture.Sites().Novels().back();
    const int at = GetParam().afterChapters < 0 ? novel.chapterCount : GetParam().afterChapters;
    RecordingSink sink;
    // Another window or process takes the novel off the shelf.
    sink.onChapter = [&](int done) {
        if (done != at) {
            return;
        }
        ShelfResult<Bookshelf> opening = Bookshelf::Open(DefaultShelfFile());
        ASSERT_TRUE(opening);
        const std::optional<ShelfEntry> entry = opening->Find(novel.source, novel.url).value();
        ASSERT_TRUE(entry.has_value());
        ASSERT_EQ(opening->Remove(entry->id), true);
    };
    EXPECT_EQ(fixture.Download(novel, BookFormat::kEpub, &sink), 0);  // and it stays off
    EXPECT_EQ(sink.Log(), StartLine(novel.title) +
                              test::NovelEndLine(novel.title, "已移出书架，书籍未写入") +
                              test::TotalLine());
    EXPECT_EQ(test::Listing(fixture.Downloads()), "");
}

INSTANTIATE_TEST_SUITE_P(Moments, RemovedFromTheShelf,
                         testing::Values(RemovalCase{"AfterTwoChapters", 2},
                                         RemovalCase{"AfterTheLastChapter", -1}),
                         [](const testing::TestParamInfo<RemovalCase>& info) {
                             return info.param.name;
                         });

// --- The details beside the chapters --------------------------------------------------------

const NovelInfo& OrdinaryWithCover(testsites::StandIn& sites, testsites::Site site) {
    return *std::find_if(sites.Novels().begin(), sites.Novels().end(), [site](const NovelInfo& n) {
        return !n.hardCase && n.site == site && n.cover != testsites::CoverKind::None;
    });
}

bool HasCover(const std::filesystem::path& book) {
    return test::EpubReader(book).Entry("OEBPS/cover.xhtml").has_value();
}

struct BesideCase {
    const char* name;
    testsites::Site site;
    int parallel;
};

class DetailsBesideTheChapters : public testing::TestWithParam<BesideCase> {};

// The book page answers slowly: the chapters are fetched meanwhile (or before it is asked for),
// over the job's own connections and never more requests at once than its chapters in flight,
// and the book is the one a download that read the details first made.
TEST_P(DetailsBesideTheChapters, GoOverTheJobsConnectionsAndLeaveTheSameBook) {
    const BesideCase& c = GetParam();
    UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = OrdinaryWithCover(sites, c.site);
    // One chapter at a time reads the details before any chapter.
    ASSERT_NE(fixture.Download(novel, BookFormat::kEpub), 0);
    const std::filesystem::path book = fixture.BookOf(novel, BookFormat::kEpub);
    const std::filesystem::path firstBook = fixture.Home() / "first.epub";
    std::filesystem::rename(book, firstBook);
    ASSERT_TRUE(HasCover(firstBook));

    fixture.SetSetting(ParallelChaptersKey(), IntToText(c.parallel));
    sites.SetFault(novel.bookPageUrl, testsites::Fault::Delay(300ms));
    sites.ClearRequests();
    const int before = sites.AcceptedConnections();
    RecordingSink sink;
    ASSERT_NE(fixture.Download(novel, BookFormat::kEpub, &sink), 0) << sink.Log();
    EXPECT_LE(sites.AcceptedConnections() - before, c.parallel);
    EXPECT_LE(sites.MostRequestsAtOnce(), c.parallel);
    // Before, every chapter was asked for once the cover had come.
    const std::vector<Text> requested = fixture.RequestPaths();
    const auto cover = std::find(requested.begin(), requested.end(), test::PathOf(novel.coverUrl));
    ASSERT_NE(cover, requested.end());
    const std::vector<Text> chapters = fixture.NovelPaths(novel);
    const auto chaptersBefore = std::count_if(requested.begin(), cover, [&](const Text& path) {
        return std::find(chapters.begin() + 1, chapters.end(), path) != chapters.end();
    });
    if (c.parallel > 1) {
        EXPECT_GT(chaptersBefore, 0) << "the chapters waited for the details";
    } else {
        EXPECT_EQ(chaptersBefore, 0);
    }
    test::ExpectSameBook(book, firstBook);
}

INSTANTIATE_TEST_SUITE_P(Downloads, DetailsBesideTheChapters,
                         testing::Values(BesideCase{"SiteAOneAtATime", testsites::Site::A, 1},
                                         BesideCase{"SiteAFourAtOnce", testsites::Site::A, 4},
                                         BesideCase{"SiteBOneAtATime", testsites::Site::B, 1},
                                         BesideCase{"SiteBEightAtOnce", testsites::Site::B, 8}),
                         [](const testing::TestParamInfo<BesideCase>& info) {
                             return info.param.name;
                         });

struct DetailsFaultCase {
    const char* name;
    bool chapterFails;  // the second chapter never arrives: the book is finished incomplete
    bool bookPageResets;
    bool cover;  // the book has it
};

class DetailsAndChapterFaults : public testing::TestWithParam<DetailsFaultCase> {};

// As when the details were read before the chapters: details that do not arrive leave a book
// without a cover and are not said, and a chapter that fails while slow details are on their
// way does not cut them short.
TEST_P(DetailsAndChapterFaults, EndAsWhenTheDetailsCameFirst) {
    const DetailsFaultCase& c = GetParam();
    UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = OrdinaryWithCover(sites, testsites::Site::B);
    fixture.SetSetting(ParallelChaptersKey(), "4");
    fixture.SetSetting(RetriesKey(), "0");
    sites.SetFault(novel.bookPageUrl,
                   c.bookPageResets ? testsites::Fault::Reset() : testsites::Fault::Delay(300ms));
    if (c.chapterFails) {
        sites.SetFault(test::PathOf(sites.Chapter(novel, 2).url),
                       testsites::Fault::Status(404, ""));
    }
    RecordingSink sink;
    ASSERT_NE(fixture.Download(novel, BookFormat::kEpub, &sink), 0);
    const Text end = c.chapterFails ? Gbk("》下载未完成：已保存 1/") : Gbk("》下载完成");
    EXPECT_NE(sink.Log().find(end), Text::npos) << GbkToUtf8(sink.Log());
    const std::filesystem::path book = fixture.BookOf(novel, BookFormat::kEpub);
    EXPECT_EQ(NavLinks(book), c.chapterFails ? 1u : static_cast<std::size_t>(novel.chapterCount));
    EXPECT_EQ(HasCover(book), c.cover);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DetailsAndChapterFaults,
    testing::Values(DetailsFaultCase{"BookPageResets", false, true, false},
                    DetailsFaultCase{"ChapterFailsWhileTheDetailsAreSlow", true, false, true}),
    [](const testing::TestParamInfo<DetailsFaultCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vazoz
