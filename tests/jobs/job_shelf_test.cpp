// A job's shelf reports the first failure of a call on it once, at the next Use, and is not
// used again after it. Written chapters reach it in groups, each one transaction.
#include "jobs/novel_writing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "jobs/chapter_group.h"
#include "net/encoding.h"
#include "settings/paths.h"
#include "shelf/sqlite_connection.h"
#include "tests/shelf/shelf_test_files.h"
#include "tests/support/scratch_folder.h"

namespace vazoz {
namespace {

using test::SampleChapter;
using test::SampleNovel;

class LogSink : public DownloadSink {
  public:
    void SetProgressMaximum(int) override {}
    void SetProgress(int) override {}
    void SetLabel(const Text&) override {}
    void AppendLog(const Text& text) override { log += text; }
    int StopTimerAndElapsedSeconds() override { return 0; }

    Text log;
};

class JobShelfTest : public ::testing::Test {
  protected:
    JobShelfTest() { env_.shelfFile = folder_ / "bookshelf.sqlite"; }

    // What the log says once of a shelf that failed for a reason the system gave no name to.
    Text ProblemLine() const {
        return Gbk("书架文件无法读取：") + FromFsPath(env_.shelfFile) + Gbk("（无法读写）\r\n");
    }

    // Takes a table away under the job, so that every later statement on it fails.
    void DropTable(const char* table) {
        SqliteConnection other(env_.shelfFile);
        ASSERT_TRUE(other.Execute(std::string("DROP TABLE ") + table));
    }

    test::ScratchFolder folder_;
    DownloadEnvironment env_;
    LogSink sink_;
};

TEST_F(JobShelfTest, AFailedCommitIsReportedEvenAfterACallThatWorked) {
    JobShelf shelf(env_);
    Bookshelf* shelved = shelf.Use(sink_);
    ASSERT_NE(shelved, nullptr);
    const ShelfId id = shelved->Put(SampleNovel("1")).value();
    ASSERT_NO_FATAL_FAILURE(DropTable("chapter"));

    const ShelfResult<bool> recorded = shelved->RecordChapter(id, SampleChapter(0, 10));
    EXPECT_FALSE(recorded);
    shelf.Note(recorded);
    shelf.Note(shelved->SetListedCount(id, 3));  // the novel's own row is still there
    EXPECT_EQ(shelf.Use(sink_), nullptr);
    EXPECT_EQ(GbkToUtf8(sink_.log), GbkToUtf8(ProblemLine()));

    shelf.Note(shelved->RecordChapter(id, SampleChapter(1, 20)));
    EXPECT_EQ(shelf.Use(sink_), nullptr);
    EXPECT_EQ(GbkToUtf8(sink_.log), GbkToUtf8(ProblemLine()));  // once
}

TEST_F(JobShelfTest, AFailureOfAnEpubsSpoolIsTheShelfsOwn) {
    JobShelf shelf(env_);
    Bookshelf* shelved = shelf.Use(sink_);
    ASSERT_NE(shelved, nullptr);
    const ShelfId id = shelved->Put(SampleNovel("1")).value();
    ShelfChapterSpool spool = shelf.SpoolOf(*shelved, id);
    ASSERT_NO_FATAL_FAILURE(DropTable("spooled_chapter"));

    EXPECT_FALSE(spool.Put({0, Gbk("第1章"), "text"}));
    EXPECT_EQ(spool.Error(), EIO);
    EXPECT_EQ(shelf.Use(sink_), nullptr);
    EXPECT_EQ(GbkToUtf8(sink_.log), GbkToUtf8(ProblemLine()));
}

// What another process sees of the novel: its committed size and chapters.
using Seen = std::pair<std::uint64_t, std::size_t>;
Seen SeenFromOutside(const std::filesystem::path& file, ShelfId id) {
    std::optional<Bookshelf> other = test::OpenShelf(file);
    if (!other) {
        return {0, 0};
    }
    return {other->Committed(id).value()->size, other->Chapters(id).value().size()};
}

TEST_F(JobShelfTest, ChaptersAreCommittedInFullGroupsAndTheRestAtTheEnd) {
    JobShelf shelf(env_);
    Bookshelf* shelved = shelf.Use(sink_);
    ASSERT_NE(shelved, nullptr);
    const ShelfId id = shelved->Put(SampleNovel("1")).value();
    constexpr int kFull = static_cast<int>(ChapterGroup::kMostChapters);
    {
        ChapterGroup group(shelf, id);
        for (int position = 0; position < kFull + 3; ++position) {
            group.Add(*shelved, SampleChapter(position, 10 * (position + 1)),
                      static_cast<TextHash>(position));
            // Never a full group waits: at most kFull - 1 chapters are written and not committed.
            // (The time rule may commit a group early on a slow machine, which starts the next
            // group early too.)
            const int committed = std::max(0, position + 1 - (kFull - 1));
            if (SeenFromOutside(env_.shelfFile, id).second < static_cast<std::size_t>(committed)) {
                ADD_FAILURE() << "chapter " << position << " not committed with its group";
            }
        }
        group.Commit();
        EXPECT_EQ(SeenFromOutside(env_.shelfFile, id), Seen(10 * (kFull + 3), kFull + 3));
        EXPECT_EQ(shelved->Committed(id).value()->hash, static_cast<TextHash>(kFull + 2));
    }
    ASSERT_TRUE(shelved->Remove(id).value());
    const ShelfChapter again[] = {SampleChapter(0, 10), SampleChapter(1, 20)};
    EXPECT_EQ(shelved->RecordChapters(id, again), false);  // a novel no longer on the shelf
    EXPECT_EQ(shelf.Use(sink_), shelved);
    EXPECT_EQ(sink_.log, "");
}

}  // namespace
}  // namespace vazoz
