#include "settings/create_directories.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "net/encoding.h"
#include "settings/paths.h"
#include "tests/support/scratch_folder.h"

namespace vazoz {
namespace {

namespace fs = std::filesystem;
using test::Listing;
using test::ReadBytes;
using test::ScopedWorkingFolder;
using test::ScratchFolder;
using test::WriteBytes;

// Longer than any file name may be, so no one (the superuser included) can create it.
const std::string kUncreatable(300, 'x');

class CreateDirectoriesTest : public ::testing::Test {
  protected:
    Text Under(std::string_view utf8Rest) const {
        return FromFsPath(scratch_.path()) + Utf8ToGbk(utf8Rest);
    }

    ScratchFolder scratch_;
    ScopedWorkingFolder cwd_{scratch_.path()};
};

// Blank paths, and paths without "/" (whose only part is the starting prefix), create nothing.
TEST_F(CreateDirectoriesTest, BlankAndSingleLevelPathsTouchNothing) {
    struct Case {
        Text path;
        int result;
        Text after;
    };
    const Text wideSpace = "\xA1\xA1";
    const Case cases[] = {
        {"", -1, ""},
        {" ", -1, " "},
        {"   ", -1, "   "},
        {wideSpace, -1, wideSpace},
        {" " + wideSpace + " ", -1, " " + wideSpace + " "},
        {"\t", 1, "\t/"},  // a tab is no space
        {"novel", 1, "novel/"},
        {Gbk("小说"), 1, Gbk("小说/")},
    };
    for (const Case& c : cases) {
        Text path = c.path;
        EXPECT_EQ(CreateDirectories(path), c.result) << c.path;
        EXPECT_EQ(path, c.after);
    }
    EXPECT_EQ(Listing(scratch_.path()), "");
}

TEST_F(CreateDirectoriesTest, ExistingFolderGivesZeroAndOneTrailingSlash) {
    fs::create_directories(scratch_ / "have" / "缓存");
    for (const Text& given : {Under("/have/缓存"), Under("/have/缓存/")}) {
        Text path = given;
        EXPECT_EQ(CreateDirectories(path), 0);
        EXPECT_EQ(path, Under("/have/缓存/"));
    }
    Text root = "/";
    EXPECT_EQ(CreateDirectories(root), 0);
    EXPECT_EQ(root, "/");
    EXPECT_EQ(Listing(scratch_ / "have"), "缓存\n");
}

TEST_F(CreateDirectoriesTest, MissingLevelsAreCreated) {
    fs::create_directory(scratch_ / "have");
    for (const char* rest : {"/have/Novel reading/缓存", "/new/a/b/", "/new/c"}) {
        Text path = Under(rest);
        EXPECT_EQ(CreateDirectories(path), 1) << rest;
        EXPECT_EQ(path.back(), '/');
        EXPECT_EQ(path.find("//"), Text::npos);
        EXPECT_TRUE(fs::is_directory(FsPath(path))) << rest;
    }
    // Relative paths start at their first part, which is taken as it is.
    Text relative = "have/rel";
    EXPECT_EQ(CreateDirectories(relative), 1);
    EXPECT_TRUE(fs::is_directory(scratch_ / "have" / "rel"));
    Text belowMissingStart = "none/rel";
    EXPECT_EQ(CreateDirectories(belowMissingStart), -1);
    EXPECT_FALSE(fs::exists(scratch_ / "none"));
}

TEST_F(CreateDirectoriesTest, FileInTheWayFailsAndStays) {
    WriteBytes(scratch_ / "novel.txt", "chapter 1");
    for (const char* rest : {"/novel.txt", "/novel.txt/", "/novel.txt/more"}) {
        Text path = Under(rest);
        EXPECT_EQ(CreateDirectories(path), -1) << rest;
    }
    EXPECT_EQ(ReadBytes(scratch_ / "novel.txt"), "chapter 1");
}

// First level exists, the second is new, the third cannot be made: the second is removed again,
// while the first, its other content and everything above it stay.
TEST_F(CreateDirectoriesTest, FailureBelowAnExistingLevelRemovesTheLevelsItMade) {
    fs::create_directory(scratch_ / "first");
    WriteBytes(scratch_ / "first" / "keep.txt", "kept");
    Text path = Under("/first/second/" + kUncreatable);
    EXPECT_EQ(CreateDirectories(path), -1);
    EXPECT_EQ(Listing(scratch_ / "first"), "keep.txt\n");

    Text deeper = Under("/first/a/b/c/" + kUncreatable + "/d");
    EXPECT_EQ(CreateDirectories(deeper), -1);
    EXPECT_EQ(Listing(scratch_ / "first"), "keep.txt\n");
    EXPECT_EQ(ReadBytes(scratch_ / "first" / "keep.txt"), "kept");
}

// A file standing where the first new level belongs is what made the call fail; it is not
// something this call made and is never deleted.
TEST_F(CreateDirectoriesTest, FailureNeverDeletesWhatExistedBefore) {
    fs::create_directory(scratch_ / "first");
    WriteBytes(scratch_ / "first" / "second", "a file");
    Text path = Under("/first/second/third");
    EXPECT_EQ(CreateDirectories(path), -1);
    EXPECT_EQ(ReadBytes(scratch_ / "first" / "second"), "a file");
}

// When no level below the start existed, what was made before the failure stays.
TEST_F(CreateDirectoriesTest, FailureWithoutAnExistingLevelKeepsTheFirstOne) {
    Text path = "./made/" + kUncreatable;
    EXPECT_EQ(CreateDirectories(path), -1);
    EXPECT_EQ(Listing(scratch_.path()), "made\n");
    EXPECT_EQ(Listing(scratch_ / "made"), "");
}

}  // namespace
}  // namespace vazoz
