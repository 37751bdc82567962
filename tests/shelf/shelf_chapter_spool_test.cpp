#include "shelf/shelf_chapter_spool.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "net/encoding.h"
#include "shelf/shelf_schema.h"
#include "tests/shelf/shelf_test_files.h"
#include "tests/support/scratch_folder.h"

namespace vazoz {
namespace {

using test::OpenShelf;
using test::SampleNovel;

SpooledChapter Chapter(int position, const Text& text) {
    return {position, Gbk("第") + std::to_string(position + 1) + Gbk("章"), text};
}

void ExpectHeld(const ChapterSpool& spool, const SpooledChapter& expected) {
    SpooledChapter read;
    ASSERT_TRUE(spool.Get(expected.position, read));
    EXPECT_EQ(read.position, expected.position);
    EXPECT_EQ(read.title, expected.title);
    EXPECT_EQ(read.text, expected.text);
}

class ShelfChapterSpoolTest : public ::testing::Test {
  protected:
    test::ScratchFolder folder_;
    std::filesystem::path file_ = folder_ / "bookshelf.sqlite";
};

TEST_F(ShelfChapterSpoolTest, ChaptersOutliveTheConnectionUntilCleared) {
    const Text body = Gbk("　　他抬头望向远方的群山。\r\n") + "x'); DROP TABLE novel; --\xff\x81";
    ShelfId id = 0;
    {
        std::optional<Bookshelf> shelf = OpenShelf(file_);
        ASSERT_TRUE(shelf);
        id = shelf->Put(SampleNovel("1")).value_or(0);
        ShelfChapterSpool spool(*shelf, id);
        for (int position : {2, 0, 5}) {
            EXPECT_TRUE(spool.Put(Chapter(position, body + std::to_string(position))));
        }
        EXPECT_TRUE(spool.Put(Chapter(2, Gbk("重写"))));  // the same place again: replaced
    }
    std::optional<Bookshelf> shelf = OpenShelf(file_);
    ASSERT_TRUE(shelf);
    ShelfChapterSpool spool(*shelf, id);
    EXPECT_EQ(spool.Positions(), (std::vector<int>{0, 2, 5}));
    ExpectHeld(spool, Chapter(0, body + "0"));
    ExpectHeld(spool, Chapter(2, Gbk("重写")));
    ExpectHeld(spool, Chapter(5, body + "5"));
    SpooledChapter missing;
    EXPECT_FALSE(spool.Get(1, missing));

    spool.Clear();
    EXPECT_TRUE(spool.Positions().empty());
    EXPECT_FALSE(spool.Get(0, missing));
    EXPECT_EQ(spool.Error(), 0);
}

TEST_F(ShelfChapterSpoolTest, EachNovelHasItsOwnAndLosesThemWithItsEntry) {
    std::optional<Bookshelf> shelf = OpenShelf(file_);
    ASSERT_TRUE(shelf);
    const ShelfId a = shelf->Put(SampleNovel("a")).value_or(0);
    const ShelfId b = shelf->Put(SampleNovel("b")).value_or(0);
    const ShelfId c = shelf->Put(SampleNovel("c")).value_or(0);
    ShelfChapterSpool spoolA(*shelf, a);
    ShelfChapterSpool spoolB(*shelf, b);
    ShelfChapterSpool spoolC(*shelf, c);
    for (ShelfChapterSpool* spool : {&spoolA, &spoolB, &spoolC}) {
        ASSERT_TRUE(spool->Put(Chapter(0, "x")));
    }
    ASSERT_TRUE(spoolB.Put(Chapter(1, "y")));
    spoolA.Clear();
    EXPECT_TRUE(spoolA.Positions().empty());
    EXPECT_EQ(spoolB.Positions(), (std::vector<int>{0, 1}));

    ASSERT_TRUE(shelf->Put(SampleNovel("b")));  // a new download starts a new book
    EXPECT_TRUE(spoolB.Positions().empty());
    ASSERT_EQ(shelf->Remove(c), true);
    EXPECT_TRUE(spoolC.Positions().empty());
    EXPECT_FALSE(spoolC.Put(Chapter(3, "z")));  // nothing is kept for a novel gone
    EXPECT_TRUE(spoolC.Positions().empty());
    EXPECT_EQ(spoolC.Error(), 0);
}

// The file is measured with the shelf closed, when the log is written back into it.
TEST_F(ShelfChapterSpoolTest, AClearedSpoolGivesTheFileItsSizeBack) {
    const Text body(100 * 1024, 'x');
    ShelfId id = 0;
    {
        std::optional<Bookshelf> shelf = OpenShelf(file_);
        ASSERT_TRUE(shelf);
        id = shelf->Put(SampleNovel("1")).value_or(0);
        ShelfChapterSpool spool(*shelf, id);
        for (int position = 0; position < 60; ++position) {
            ASSERT_TRUE(spool.Put(Chapter(position, body)));
        }
    }
    const std::uintmax_t spooled = std::filesystem::file_size(file_);
    EXPECT_GT(spooled, 6'000'000u);
    {
        std::optional<Bookshelf> shelf = OpenShelf(file_);
        ASSERT_TRUE(shelf);
        ShelfChapterSpool spool(*shelf, id);
        spool.Clear();
        EXPECT_EQ(spool.Error(), 0);
        EXPECT_TRUE(spool.Positions().empty());
    }
    EXPECT_LT(std::filesystem::file_size(file_), 100'000u);
    EXPECT_EQ(test::AutoVacuumOf(file_), kIncrementalVacuum);
}

}  // namespace
}  // namespace vazoz
