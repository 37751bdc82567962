// A book is written only into its novel's own file. A file the user put in the download folder,
// or a book kept when its novel was taken off the shelf, keeps every byte while another novel
// of that title is downloaded (killed half-way as the terminal program) and then updated; that
// novel takes a distinct name, as two novels of the shelf with one title do.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include "jobs/download_job.h"
#include "net/encoding.h"
#include "settings/paths.h"
#include "tests/jobs/update_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/eventually.h"

namespace vazoz {
namespace {

using testsites::NovelInfo;

enum class OtherFile {
    kUsers,  // the user's own file of the title's name, never on the shelf
    kKept,   // the book of another novel of that title, kept after it was taken off the shelf
};

struct OtherFileCase {
    const char* name;
    BookFormat format;
    OtherFile other;
};

class FileOfAnother : public testing::TestWithParam<OtherFileCase> {};

bool Requested(testsites::StandIn& sites, const Text& path) {
    const std::vector<testsites::LoggedRequest> requests = sites.Requests();
    return std::any_of(
        requests.begin(), requests.end(),
        [&](const testsites::LoggedRequest& request) { return request.Path() == path; });
}

void TakeOffTheShelf(const NovelInfo& novel) {
    ShelfResult<Bookshelf> opening = Bookshelf::Open(DefaultShelfFile());
    ASSERT_TRUE(opening);
    const std::optional<ShelfEntry> entry = opening->Find(novel.source, novel.url).value();
    ASSERT_TRUE(entry.has_value());
    ASSERT_EQ(opening->Remove(entry->id), true);
}

TEST_P(FileOfAnother, IsNeverWrittenAndTheNovelTakesADistinctName) {
    const OtherFileCase& c = GetParam();
    test::UpdateFixture fixture;
    fixture.SetSetting(FormatKey(), Text(BookFormatSettingName(c.format)));
    auto& sites = fixture.Sites();
    const std::vector<const NovelInfo*> novels =
        sites.NovelsTitled(sites.Novel(testsites::HardCase::OnBothSites).title);
    ASSERT_GE(novels.size(), 2u);
    const NovelInfo& first = *novels[0];
    const NovelInfo& second = *novels[1];
    ASSERT_NE(first.source, second.source);
    const Text extension(BookFormatExtension(c.format));
    const std::filesystem::path plain = fixture.BookOf(first, c.format);
    if (c.other == OtherFile::kKept) {
        ASSERT_NE(fixture.Download(first, c.format), 0);
        TakeOffTheShelf(first);
    } else {
        std::filesystem::create_directories(fixture.Downloads());
        test::WriteBytes(plain, "用户自己的文件，不是下载的书\n");
    }
    const std::string otherBytes = test::ReadBytes(plain);
    ASSERT_FALSE(otherBytes.empty());

    // The second novel's download, killed while its third chapter is on the way.
    const Text stalled = test::PathOf(sites.Chapter(second, 3).url);
    sites.SetFault(stalled, testsites::Fault::Delay(std::chrono::seconds(30)));
    {
        test::ChildProcess child(
            VAZOZ_CLI_PROGRAM,
            {"download", GbkToUtf8(second.source), GbkToUtf8(second.url), GbkToUtf8(second.title)},
            {"HOME=" + fixture.Home().string(),
             "XDG_CONFIG_HOME=" + (fixture.Home() / ".config").string()});
        ASSERT_TRUE(test::Eventually([&] { return Requested(sites, stalled); }));
        child.Signal(SIGKILL);
        ASSERT_TRUE(child.Finish(std::chrono::seconds(20)).has_value());
    }
    EXPECT_TRUE(test::ReadBytes(plain) == otherBytes) << "the download wrote over the file";
    sites.ClearFaults();

    ShelfResult<Bookshelf> opening = Bookshelf::Open(DefaultShelfFile());
    ASSERT_TRUE(opening);
    const std::optional<ShelfEntry> entry = opening->Find(second.source, second.url).value();
    ASSERT_TRUE(entry.has_value());
    const Text ownName = second.title + Gbk("（") + second.source + Gbk("）") + extension;
    const std::filesystem::path own = fixture.Downloads() / FsPath(ownName);
    EXPECT_EQ(entry->novel.file, own);

    test::RecordingSink sink;
    EXPECT_EQ(fixture.Update(entry->id, sink, c.format), 1) << GbkToUtf8(sink.Log());
    EXPECT_EQ(sink.Log().find(Gbk("文件已变动")), std::string::npos) << GbkToUtf8(sink.Log());
    EXPECT_TRUE(test::ReadBytes(plain) == otherBytes) << "the update touched the file";
    std::vector<std::string> names{GbkToUtf8(first.title) + GbkToUtf8(extension) + "\n",
                                   GbkToUtf8(ownName) + "\n"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(test::Listing(fixture.Downloads()), names[0] + names[1]) << "no backup";

    // The second novel's book is what a clean download of it writes.
    if (c.format == BookFormat::kEpub) {
        const std::filesystem::path updated = fixture.Home() / "updated.epub";
        std::filesystem::rename(own, updated);
        ASSERT_NE(fixture.Download(second, c.format), 0);
        test::ExpectSameBook(updated, own);
    } else {
        EXPECT_TRUE(test::ReadBytes(own) == sites.DownloadedFile(second));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileOfAnother,
    testing::Values(OtherFileCase{"UsersText", BookFormat::kGbkText, OtherFile::kUsers},
                    OtherFileCase{"UsersEpub", BookFormat::kEpub, OtherFile::kUsers},
                    OtherFileCase{"KeptText", BookFormat::kGbkText, OtherFile::kKept},
                    OtherFileCase{"KeptEpub", BookFormat::kEpub, OtherFile::kKept}),
    [](const testing::TestParamInfo<OtherFileCase>& info) { return info.param.name; });

// Two downloads of novels of one title at once, the second choosing its book's name while the
// first has chosen one and not yet put its novel on the shelf: the second waits, then takes the
// other name, and each book is its own novel's whole.
TEST(NamesChosenAtOnce, AreNeverOneFile) {
    test::UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const std::vector<const NovelInfo*> novels =
        sites.NovelsTitled(sites.Novel(testsites::HardCase::OnBothSites).title);
    ASSERT_GE(novels.size(), 2u);
    const NovelInfo& first = *novels[0];
    const NovelInfo& second = *novels[1];
    const int firstRow = fixture.AddNovel(first);
    const int secondRow = fixture.AddNovel(second);

    std::mutex mutex;
    std::condition_variable changed;
    bool named = false;
    bool goOn = false;
    DownloadEnvironment held = fixture.Environment();
    held.afterBookNamed = [&](const std::filesystem::path&) {
        std::unique_lock lock(mutex);
        named = true;
        changed.notify_all();
        changed.wait(lock, [&] { return goOn; });
    };
    test::RecordingSink firstSink;
    test::RecordingSink secondSink;
    std::thread one([&] { DownloadJob(fixture.Table(), {firstRow, firstRow}, firstSink, held); });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return named; });
    }
    std::thread two([&] {
        DownloadJob(fixture.Table(), {secondRow, secondRow}, secondSink, fixture.Environment());
    });
    // The second download has its list, and chooses its name next.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Requested(sites, test::PathOf(second.url)) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    {
        std::lock_guard lock(mutex);
        goOn = true;
    }
    changed.notify_all();
    one.join();
    two.join();

    ShelfResult<Bookshelf> opening = Bookshelf::Open(DefaultShelfFile());
    ASSERT_TRUE(opening);
    for (const NovelInfo* novel : {&first, &second}) {
        SCOPED_TRACE(GbkToUtf8(novel->source));
        const std::optional<ShelfEntry> entry = opening->Find(novel->source, novel->url).value();
        ASSERT_TRUE(entry.has_value());
        const Text name =
            novel == &first ? first.title : second.title + Gbk("（") + second.source + Gbk("）");
        EXPECT_EQ(entry->novel.file, fixture.FileOf(name));
        EXPECT_TRUE(test::ReadBytes(entry->novel.file) == sites.DownloadedFile(*novel));
    }
}

}  // namespace
}  // namespace vazoz
