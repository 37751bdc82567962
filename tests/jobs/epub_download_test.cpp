// Downloading an EPUB onto the shelf where it can go wrong: a title too long for the book's
// work files, a folder that cannot take the book, and the novel taken off the shelf while its
// chapters wait there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "net/encoding.h"
#include "settings/paths.h"
#include "tests/book/book_samples.h"
#include "tests/jobs/update_fixture.h"

namespace vazoz {
namespace {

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

}  // namespace
}  // namespace vazoz
