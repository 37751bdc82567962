#include "book/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/scratch_folder.h"

namespace vazoz {
namespace {

using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

TEST(OutputFile, EmptiesAnExistingFileAndHandsEachWriteToTheSystemAtOnce) {
    ScratchFolder folder;
    const auto path = folder / "novel.txt";
    WriteBytes(path, "an earlier download of the same title");
    OutputFile file(path);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(ReadBytes(path), "");
    ASSERT_TRUE(file.Write("first\r\n"));
    // Another reader sees the record while the file is still open: nothing waits in a buffer.
    EXPECT_EQ(ReadBytes(path), "first\r\n");
    ASSERT_TRUE(file.Write(std::string("se\0cond", 7)));
    EXPECT_EQ(ReadBytes(path), std::string("first\r\nse\0cond", 14));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.Error(), 0);
}

TEST(OutputFile, MovingHandsTheOpenFileOver) {
    ScratchFolder folder;
    OutputFile first(folder / "a.txt");
    OutputFile second = std::move(first);
    EXPECT_FALSE(first.IsOpen());
    EXPECT_FALSE(first.Write("x"));
    EXPECT_TRUE(second.Write("y"));
    EXPECT_TRUE(second.Close());
    EXPECT_EQ(ReadBytes(folder / "a.txt"), "y");
}

struct OpenFailure {
    const char* name;
    std::string (*place)(const ScratchFolder&);  // the path to open
    int error;
};

TEST(OutputFile, ReportsWhyItCannotBeCreated) {
    const OpenFailure cases[] = {
        {"missing folder", [](const ScratchFolder& f) { return (f / "none" / "x.txt").string(); },
         ENOENT},
        {"folder is a file",
         [](const ScratchFolder& f) {
             WriteBytes(f / "plain", "");
             return (f / "plain" / "x.txt").string();
         },
         ENOTDIR},
        {"name of a folder",
         [](const ScratchFolder& f) {
             std::filesystem::create_directory(f / "x.txt");
             return (f / "x.txt").string();
         },
         EISDIR},
    };
    for (const OpenFailure& c : cases) {
        ScratchFolder folder;
        OutputFile file(c.place(folder));
        EXPECT_FALSE(file.IsOpen()) << c.name;
        EXPECT_EQ(file.Error(), c.error) << c.name;
        EXPECT_FALSE(file.Write("x")) << c.name;
        EXPECT_FALSE(file.Close()) << c.name;
    }
}

TEST(OutputFile, ReadOnlyFolderRefusesTheFile) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser may write into read-only folders";
    }
    ScratchFolder folder;
    ::chmod(folder.path().c_str(), 0555);
    OutputFile file(folder / "x.txt");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Error(), EACCES);
    ::chmod(folder.path().c_str(), 0755);
}

TEST(OutputFile, AFullDiskFailsTheWriteAndEveryLaterOne) {
    OutputFile file("/dev/full");
    ASSERT_TRUE(file.IsOpen());
    EXPECT_FALSE(file.Write("record"));
    EXPECT_EQ(file.Error(), ENOSPC);
    EXPECT_FALSE(file.Write(""));
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(file.Error(), ENOSPC);
}

}  // namespace
}  // namespace vazoz
