// The terminal's download killed at several moments, then updated: the book always ends up
// byte for byte what one clean download writes, with no chapter twice, none missing, no half
// record, and for an EPUB no broken book, no stray temporary file and the novel's cover. A
// kill while a chapter waits for its retry loses no chapter that was whole in the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <thread>

#include "net/encoding.h"
#include "settings/paths.h"
#include "tests/book/book_samples.h"
#include "tests/jobs/update_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/pause_after_write.h"

namespace vazoz {
namespace {

using testsites::NovelInfo;

enum class KillPoint {
    kDuringChapterRequest,  // the stand-in holds the chapter's answer back
    kBetweenWriteAndCommit  // the test hook sleeps after the chapter's record is written
};

struct KillCase {
    const char* name;
    BookFormat format;
    KillPoint point;
    int position;  // the chapter (from 0) the kill waits for
    int signal;
    bool bookBefore = false;  // the killed download is the novel's second, over a whole book
};

class KilledDownload : public testing::TestWithParam<KillCase> {};

bool Requested(testsites::StandIn& sites, const Text& path) {
    for (const testsites::LoggedRequest& request : sites.Requests()) {
        if (request.Path() == path) {
            return true;
        }
    }
    return false;
}

TEST_P(KilledDownload, TheUpdateLeavesWhatACleanDownloadWrites) {
    const KillCase& c = GetParam();
    test::UpdateFixture fixture;
    fixture.SetSetting(FormatKey(), Text(BookFormatSettingName(c.format)));
    auto& sites = fixture.Sites();
    const NovelInfo& novel = sites.Novels().back();
    ASSERT_NE(novel.cover, testsites::CoverKind::None);  // so that a lost cover shows
    const Text chapterPath = test::PathOf(sites.Chapter(novel, c.position + 1).url);
    if (c.bookBefore) {
        ASSERT_NE(fixture.Download(novel, c.format), 0);
        sites.ClearRequests();
    }
    const std::filesystem::path book = fixture.BookOf(novel, c.format);
    const std::string before = test::ReadBytes(book);
    std::vector<std::string> environment{
        "HOME=" + fixture.Home().string(),
        "XDG_CONFIG_HOME=" + (fixture.Home() / ".config").string()};
    if (c.point == KillPoint::kDuringChapterRequest) {
        sites.SetFault(chapterPath, testsites::Fault::Delay(std::chrono::seconds(30)));
    } else {
        environment.push_back("VAZOZ_TEST_PAUSE_AFTER_WRITE=" + std::to_string(c.position));
    }

    {
        test::ChildProcess child(
            VAZOZ_CLI_PROGRAM,
            {"download", GbkToUtf8(novel.source), GbkToUtf8(novel.url), GbkToUtf8(novel.title)},
            environment);
        if (c.point == KillPoint::kDuringChapterRequest) {
            ASSERT_TRUE(test::Eventually([&] { return Requested(sites, chapterPath); }));
        } else {
            // The hook says so once the chapter's record is in the file.
            ASSERT_TRUE(child.WaitForOutput(
                [](const std::string& err) { return err.find(kPausedNote) != std::string::npos; },
                test::Stretched(test::kPatience), test::ChildProcess::Stream::kErr));
        }
        child.Signal(c.signal);
        const std::optional<test::ChildExit> exit = child.Finish(std::chrono::seconds(20));
        ASSERT_TRUE(exit.has_value());
        EXPECT_EQ(exit->status, c.signal == SIGINT ? 130 : 128 + SIGKILL) << exit->err;
    }
    if (c.format == BookFormat::kEpub) {
        EXPECT_TRUE(test::ReadBytes(book) == before);  // the earlier book, or none
    }

    sites.ClearFaults();
    ShelfResult<Bookshelf> opening = Bookshelf::Open(DefaultShelfFile());
    ASSERT_TRUE(opening);
    const std::optional<ShelfEntry> entry = opening->Find(novel.source, novel.url).value();
    ASSERT_TRUE(entry.has_value());
    EXPECT_FALSE(entry->complete);
    test::RecordingSink sink;
    EXPECT_EQ(fixture.Update(entry->id, sink, c.format), 1) << sink.Log();

    EXPECT_TRUE(opening->Entry(entry->id).value()->complete);
    // The update went on from what was committed; it did not start the book again.
    EXPECT_EQ(sink.Log().find(Gbk("文件已变动")), std::string::npos) << GbkToUtf8(sink.Log());
    EXPECT_EQ(test::Listing(fixture.Downloads()),
              GbkToUtf8(novel.title) + std::string(BookFormatExtension(c.format)) + "\n");
    if (c.format == BookFormat::kEpub) {
        // The whole book against a clean download's, the cover among its entries.
        const std::filesystem::path updated = fixture.Home() / "updated.epub";
        std::filesystem::rename(book, updated);
        ASSERT_NE(fixture.Download(novel, c.format), 0);
        test::ExpectSameBook(updated, book);
    } else {
        const Text clean = sites.DownloadedFile(novel);
        // Compared whole; a difference would print two books.
        EXPECT_TRUE(test::ReadBytes(book) ==
                    (c.format == BookFormat::kUtf8Text ? test::IconvToUtf8(clean) : clean));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, KilledDownload,
    testing::Values(KillCase{"FirstChapterRequest", BookFormat::kGbkText,
                             KillPoint::kDuringChapterRequest, 0, SIGKILL},
                    KillCase{"LaterChapterRequest", BookFormat::kGbkText,
                             KillPoint::kDuringChapterRequest, 5, SIGKILL},
                    KillCase{"AfterTheFirstWrite", BookFormat::kGbkText,
                             KillPoint::kBetweenWriteAndCommit, 0, SIGKILL},
                    KillCase{"AfterALaterWrite", BookFormat::kGbkText,
                             KillPoint::kBetweenWriteAndCommit, 7, SIGKILL},
                    KillCase{"Utf8AfterAWrite", BookFormat::kUtf8Text,
                             KillPoint::kBetweenWriteAndCommit, 4, SIGKILL},
                    KillCase{"InterruptedDuringARequest", BookFormat::kGbkText,
                             KillPoint::kDuringChapterRequest, 3, SIGINT},
                    KillCase{"EpubDuringARequest", BookFormat::kEpub,
                             KillPoint::kDuringChapterRequest, 4, SIGKILL},
                    KillCase{"EpubAfterAWrite", BookFormat::kEpub,
                             KillPoint::kBetweenWriteAndCommit, 3, SIGKILL},
                    KillCase{"EpubInterrupted", BookFormat::kEpub, KillPoint::kDuringChapterRequest,
                             2, SIGINT},
                    KillCase{"EpubAgainBeforeItsFirstChapter", BookFormat::kEpub,
                             KillPoint::kDuringChapterRequest, 0, SIGKILL, true}),
    [](const testing::TestParamInfo<KillCase>& info) { return info.param.name; });

class KilledInARetryWait : public testing::TestWithParam<int> {};

// The chapter's first answer fails and its retry waits a minute: the chapters before it are
// committed before the kill comes, so the update fetches only that chapter and those after it.
TEST_P(KilledInARetryWait, KeepsEveryChapterWholeInTheFileCommitted) {
    const int parallel = GetParam();
    constexpr int kFailing = 6;  // the chapter (from 0) whose retry is waited for
    test::UpdateFixture fixture;
    fixture.SetSetting(RetryWaitKey(), "60000");
    fixture.SetSetting(ParallelChaptersKey(), IntToText(parallel));
    auto& sites = fixture.Sites();
    const NovelInfo& novel = sites.Novels().back();
    ASSERT_GT(novel.chapterCount, kFailing + 1);
    const Text chapterPath = test::PathOf(sites.Chapter(novel, kFailing + 1).url);
    sites.SetFault(chapterPath, testsites::Fault::Status(500, "").FirstRequests(1));
    Text before;  // the records of the chapters before it
    for (int number = 1; number <= kFailing; ++number) {
        before += sites.Chapter(novel, number).record;
    }
    const std::filesystem::path book = fixture.BookOf(novel, BookFormat::kGbkText);
    {
        test::ChildProcess child(
            VAZOZ_CLI_PROGRAM,
            {"download", GbkToUtf8(novel.source), GbkToUtf8(novel.url), GbkToUtf8(novel.title)},
            {"HOME=" + fixture.Home().string(),
             "XDG_CONFIG_HOME=" + (fixture.Home() / ".config").string()});
        // The wait for the retry has begun once the chapters before it are committed.
        ASSERT_TRUE(test::Eventually([&] {
            ShelfResult<Bookshelf> shelf = Bookshelf::Open(DefaultShelfFile());
            const std::optional<ShelfEntry> entry =
                shelf ? shelf->Find(novel.source, novel.url).value_or(std::nullopt) : std::nullopt;
            return Requested(sites, chapterPath) && entry && entry->chaptersWritten == kFailing;
        }));
        child.Signal(SIGKILL);
        ASSERT_TRUE(child.Finish(std::chrono::seconds(20)).has_value());
    }
    // Compared whole; a difference would print two books.
    EXPECT_TRUE(test::ReadBytes(book) == before);
    ShelfResult<Bookshelf> opening = Bookshelf::Open(DefaultShelfFile());
    ASSERT_TRUE(opening);
    const std::optional<ShelfEntry> entry = opening->Find(novel.source, novel.url).value();
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->chaptersWritten, kFailing);

    sites.ClearRequests();
    test::RecordingSink sink;
    EXPECT_EQ(fixture.Update(entry->id, sink), 1) << sink.Log();
    std::vector<Text> fetched{test::PathOf(novel.url)};
    for (int number = kFailing + 1; number <= novel.chapterCount; ++number) {
        fetched.push_back(test::PathOf(sites.Chapter(novel, number).url));
    }
    std::vector<Text> requested = fixture.RequestPaths();
    std::sort(requested.begin() + 1, requested.end());
    std::sort(fetched.begin() + 1, fetched.end());
    EXPECT_EQ(requested, fetched);
    EXPECT_TRUE(test::ReadBytes(book) == sites.DownloadedFile(novel));
}

INSTANTIATE_TEST_SUITE_P(Chapters, KilledInARetryWait, testing::Values(1, 4),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "AtOnce";
                         });

}  // namespace
}  // namespace vazoz
