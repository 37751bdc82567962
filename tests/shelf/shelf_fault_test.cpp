// A shelf file that cannot be used is reported and left exactly as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "net/encoding.h"
#include "settings/paths.h"
#include "shelf/bookshelf.h"
#include "shelf/sqlite_connection.h"
#include "tests/shelf/shelf_test_files.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"

namespace vazoz {
namespace {

using test::OpenShelf;
using test::SampleChapter;
using test::SampleNovel;

constexpr ShelfOptions kShortWait{std::chrono::milliseconds(100), false};

Text Report(const std::filesystem::path& file, const char* reason) {
    return Gbk("书架文件无法读取：") + FromFsPath(file) + Gbk("（") + Gbk(reason) + Gbk("）");
}

// A shelf with a novel of many chapters, closed, so that all of it is in the main file.
void MakeShelf(const std::filesystem::path& file) {
    std::optional<Bookshelf> shelf = OpenShelf(file);
    ASSERT_TRUE(shelf);
    const ShelfId id = shelf->Put(SampleNovel("1")).value_or(0);
    for (int position = 0; position < 300; ++position) {
        ASSERT_EQ(shelf->RecordChapter(id, SampleChapter(position, position * 100)), true);
    }
}

void MakeGarbage(const std::filesystem::path& file) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) {
        bytes.push_back(static_cast<char>((i * 37 + 11) % 251));
    }
    test::WriteBytes(file, bytes);
}

void MakeSqlite(const std::filesystem::path& file, const char* sql) {
    SqliteConnection db(file);
    ASSERT_TRUE(db.Execute(sql));
}

void MakeNewer(const std::filesystem::path& file) {
    MakeSqlite(file, "CREATE TABLE novel (id INTEGER PRIMARY KEY); PRAGMA user_version = 7");
}

void MakeOtherProgramsFile(const std::filesystem::path& file) {
    MakeSqlite(file, "CREATE TABLE notes (text); INSERT INTO notes VALUES ('mine')");
}

// A shelf whose table pages (past the first, which holds the schema) are overwritten.
void MakeDamaged(const std::filesystem::path& file) {
    MakeShelf(file);
    std::string bytes = test::ReadBytes(file);
    ASSERT_GT(bytes.size(), 4 * 4096u);
    for (std::size_t i = 4096; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(0xA5 ^ (i & 0xff));
    }
    test::WriteBytes(file, bytes);
}

struct FaultCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* holder;  // the child's mode that keeps the file locked, or nullptr
    const char* reason;
};

class ShelfFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ShelfFaultTest, IsReportedAndTheFileLeftAsItWas) {
    test::ScratchFolder folder;
    const std::filesystem::path file = folder / "bookshelf.sqlite";
    ASSERT_NO_FATAL_FAILURE(GetParam().make(file));
    std::unique_ptr<test::ChildProcess> holder;
    if (GetParam().holder != nullptr) {
        holder = std::make_unique<test::ChildProcess>(
            VAZOZ_SHELF_CHILD, std::vector<std::string>{GetParam().holder, file.string()},
            std::vector<std::string>{});
        ASSERT_TRUE(holder->WaitForOutput(
            [](const std::string& out) { return out.find("held\n") != std::string::npos; },
            std::chrono::seconds(20)));
    }
    const std::string bytes = test::ReadBytes(file);
    const std::string listing = test::Listing(folder.path());

    for (int attempt = 0; attempt < 2; ++attempt) {  // the report does not change the file
        const ShelfResult<Bookshelf> opening = Bookshelf::Open(file, kShortWait);
        ASSERT_FALSE(opening.has_value());
        EXPECT_EQ(GbkToUtf8(ShelfProblemText(file, opening.error())),
                  GbkToUtf8(Report(file, GetParam().reason)));
    }
    EXPECT_EQ(test::ReadBytes(file), bytes);
    EXPECT_EQ(test::Listing(folder.path()), listing);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ShelfFaultTest,
    ::testing::Values(FaultCase{"Garbage", MakeGarbage, nullptr, "不是书架文件"},
                      FaultCase{"OtherProgram", MakeOtherProgramsFile, nullptr, "不是书架文件"},
                      FaultCase{"Damaged", MakeDamaged, nullptr, "文件已损坏"},
                      FaultCase{"NewerVersion", MakeNewer, nullptr, "版本过新"},
                      FaultCase{"WriterElsewhere", MakeShelf, "hold-write", "被占用"},
                      FaultCase{"ExclusiveElsewhere", MakeShelf, "hold-exclusive", "被占用"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST(ShelfBusyTest, AWriteWhileAnotherProcessHoldsTheLockFailsWithTheReport) {
    test::ScratchFolder folder;
    const std::filesystem::path file = folder / "bookshelf.sqlite";
    ShelfResult<Bookshelf> opening = Bookshelf::Open(file, kShortWait);
    ASSERT_TRUE(opening);
    Bookshelf& shelf = *opening;
    const ShelfId id = shelf.Put(SampleNovel("1")).value_or(0);
    {
        test::ChildProcess holder(VAZOZ_SHELF_CHILD, {"hold-write", file.string()}, {});
        ASSERT_TRUE(holder.WaitForOutput(
            [](const std::string& out) { return out.find("held\n") != std::string::npos; },
            std::chrono::seconds(20)));
        const ShelfResult<bool> recorded = shelf.RecordChapter(id, SampleChapter(0, 10));
        ASSERT_FALSE(recorded);
        EXPECT_EQ(recorded.error().cause, (SqliteError{SQLITE_BUSY, 0}));
        EXPECT_EQ(GbkToUtf8(ShelfProblemText(shelf.File(), recorded.error())),
                  GbkToUtf8(Report(file, "被占用")));
        EXPECT_FALSE(shelf.Put(SampleNovel("2")));
        EXPECT_EQ(shelf.All().value().size(), 1u);  // reading goes on beside the writer
        holder.Signal(SIGKILL);
        ASSERT_TRUE(holder.Finish(std::chrono::seconds(20)));
    }
    EXPECT_EQ(shelf.RecordChapter(id, SampleChapter(0, 10)), true);
    EXPECT_EQ(shelf.Entry(id).value()->committedSize, 10);
}

TEST(ShelfPlaceTest, TheShelfLivesInTheCacheFolderAndIsMadeOnFirstUse) {
    test::ScratchFolder home;
    test::ScopedEnv env("HOME", home.path().string());
    const std::filesystem::path expected = home / "Novel reading" / "缓存" / "bookshelf.sqlite";
    EXPECT_EQ(DefaultShelfFile(), expected);
    const ShelfResult<Bookshelf> opening = OpenDefaultShelf();
    ASSERT_TRUE(opening) << GbkToUtf8(ShelfProblemText(expected, opening.error()));
    EXPECT_TRUE(std::filesystem::is_regular_file(expected));
}

TEST(ShelfPlaceTest, WithoutAHomeThereIsNoShelf) {
    test::ScratchFolder folder;
    test::ScopedWorkingFolder here(folder.path());
    test::ScopedEnv env("HOME", std::nullopt);
    EXPECT_TRUE(DefaultShelfFile().empty());
    EXPECT_FALSE(OpenDefaultShelf());
    EXPECT_EQ(test::Listing(folder.path()), "");
}

}  // namespace
}  // namespace vazoz
