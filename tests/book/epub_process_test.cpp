// The EPUB writer in a child process of its own: its peak memory for a book of thousands of
// chapters, and a kill while the archive is being written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "book/epub_book_writer.h"
#include "book/memory_chapter_spool.h"
#include "tests/book/book_samples.h"
#include "tests/support/build_kind.h"
#include "tests/support/eventually.h"
#include "tests/support/scratch_folder.h"

namespace vazoz::test {
namespace {

struct ChildEnd {
    int status = -1;
    long peakKilobytes = 0;
};

// Runs `body` in a forked child that exits with its result (0 for true).
pid_t Fork(const std::function<bool()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body() ? 0 : 1);
    }
    return pid;
}

ChildEnd Reap(pid_t pid) {
    ChildEnd end;
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) == pid) {
        end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        end.peakKilobytes = usage.ru_maxrss;
    }
    return end;
}

bool WriteLargeBook(const std::filesystem::path& target, int chapters, int paragraphs,
                    bool continuing) {
    MemoryChapterSpool spool;
    EpubBookWriter writer(target, SampleInfo(), &spool);
    if (!(continuing ? writer.Continue({}) : writer.BeginNew())) {
        return false;
    }
    // One chapter at a time, as a download makes them: the spool holds the only copy.
    for (int i = 0; i < chapters; ++i) {
        const SampleChapter chapter = SampleChapters(1, i, paragraphs)[0];
        if (!writer.AddChapter(chapter.title, chapter.text)) {
            return false;
        }
    }
    return writer.Finish().has_value();
}

// 5,000 chapters of about 9 KB of GBK each: the spool alone holds some 45 MB, and the book's
// documents in UTF-8 would add 65 MB more if they were all built before the archive is written.
TEST(EpubProcess, FiveThousandChaptersPeakUnderOneHundredMegabytes) {
    ScratchFolder folder;
    const std::filesystem::path target = folder / "large.epub";
    const pid_t child = Fork([&] { return WriteLargeBook(target, 5000, 180, false); });
    ASSERT_GT(child, 0);
    const ChildEnd end = Reap(child);
    EXPECT_EQ(end.status, 0);
    if (test::kPeakMemoryIsMeaningful) {
        EXPECT_LT(end.peakKilobytes, 100 * 1024) << end.peakKilobytes << " KB";
    }
    RecordProperty("peak_kilobytes", std::to_string(end.peakKilobytes));
    const EpubReader book(target);
    ASSERT_TRUE(book.IsOpen());
    EXPECT_EQ(book.Names().size(), 5000u + 5u);
    EXPECT_GT(book.Stat("OEBPS/chapter-05000.xhtml").value().size, 13000u);
}

TEST(EpubProcess, AKillWhileTheArchiveIsWrittenLeavesThePreviousBook) {
    ScratchFolder folder;
    const std::filesystem::path target = folder / "book.epub";
    ASSERT_TRUE(WriteLargeBook(target, 3, 4, false));
    const std::string goodBytes = ReadBytes(target);

    const pid_t child = Fork([&] { return WriteLargeBook(target, 4000, 60, true); });
    ASSERT_GT(child, 0);
    // libzip's own temporary file appears once the archive is being written.
    const bool writing = test::Eventually([&] {
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            if (entry.path().filename().string().starts_with("book.epub.part.")) {
                return true;
            }
        }
        return false;
    });
    ::kill(child, SIGKILL);
    EXPECT_EQ(Reap(child).status, 128 + SIGKILL);
    ASSERT_TRUE(writing);
    EXPECT_EQ(ReadBytes(target), goodBytes);
    EXPECT_NE(Listing(folder.path()), "book.epub\n");  // the kill left a temporary file

    MemoryChapterSpool spool;
    EpubBookWriter next(target, SampleInfo(), &spool);
    ASSERT_TRUE(WriteBook(next, SampleChapters(1, 3), true));
    EXPECT_EQ(Listing(folder.path()), "book.epub\n");
    const EpubReader book(target);
    EXPECT_EQ(book.Names().size(), EpubReader(folder / "book.epub").Names().size());
    EXPECT_TRUE(book.Entry("OEBPS/chapter-00004.xhtml").has_value());
}

}  // namespace
}  // namespace vazoz::test
