// A process killed while it records chapters leaves a shelf that is whole: every committed
// chapter with its size, the novel's size that of its last chapter, nothing half.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "shelf/bookshelf.h"
#include "shelf/sqlite_connection.h"
#include "shelf/sqlite_statement.h"
#include "tests/shelf/shelf_test_files.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"

namespace vazoz {
namespace {

class ShelfCrashTest : public ::testing::TestWithParam<int> {};

TEST_P(ShelfCrashTest, AKilledWriterLeavesEveryCommittedChapterAndNothingHalf) {
    test::ScratchFolder folder;
    const std::filesystem::path file = folder / "bookshelf.sqlite";
    const std::string seen = "committed " + std::to_string(GetParam()) + "\n";
    {
        test::ChildProcess writer(VAZOZ_SHELF_CHILD, {"record", file.string()}, {});
        ASSERT_TRUE(writer.WaitForOutput(
            [&seen](const std::string& out) { return out.find(seen) != std::string::npos; },
            std::chrono::seconds(30)));
        writer.Signal(SIGKILL);  // somewhere in the middle of the next chapters
        const std::optional<test::ChildExit> exit = writer.Finish(std::chrono::seconds(20));
        ASSERT_TRUE(exit);
        EXPECT_EQ(exit->status, 128 + SIGKILL);
    }

    {
        SqliteConnection db(file);
        SqliteStatement check(db, "PRAGMA integrity_check");
        ASSERT_EQ(check.Step(), StepResult::kRow);
        EXPECT_EQ(check.Bytes(0), "ok");
    }
    std::optional<Bookshelf> shelf = test::OpenShelf(file);
    ASSERT_TRUE(shelf);
    const std::vector<ShelfEntry> entries = shelf->All().value();
    ASSERT_EQ(entries.size(), 1u);
    const std::vector<ShelfChapter> chapters = shelf->Chapters(entries[0].id).value();
    ASSERT_GE(chapters.size(), static_cast<std::size_t>(GetParam()));
    EXPECT_EQ(entries[0].chaptersWritten, static_cast<int>(chapters.size()));
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        EXPECT_EQ(chapters[i].position, static_cast<int>(i));
        EXPECT_EQ(chapters[i].fileSize, static_cast<std::int64_t>(i + 1) * 100);
    }
    EXPECT_EQ(entries[0].committedSize, chapters.back().fileSize);
}

INSTANTIATE_TEST_SUITE_P(KilledAfter, ShelfCrashTest, ::testing::Values(1, 7, 60),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Chapters";
                         });

}  // namespace
}  // namespace vazoz
