// The books the writer makes, validated by the epubcheck program: no error and no warning.
#include <gtest/gtest.h>

#include <functional>

#include "book/epub_book_writer.h"
#include "book/memory_chapter_spool.h"
#include "tests/book/book_samples.h"
#include "tests/support/child_process.h"
#include "tests/support/epubcheck.h"
#include "tests/support/scratch_folder.h"
#include "testsites/covers.h"

namespace vazoz::test {
namespace {

struct CheckCase {
    std::string name;
    std::function<bool(const std::filesystem::path& book)> write;
};

bool WriteNew(const std::filesystem::path& book, BookInfo info,
              const std::vector<SampleChapter>& chapters) {
    EpubBookWriter writer(book, std::move(info), nullptr);
    return WriteBook(writer, chapters, false);
}

const std::vector<CheckCase>& Cases() {
    static const std::vector<CheckCase> cases = {
        {"PngCover",
         [](const std::filesystem::path& book) {
             return WriteNew(book, SampleInfo(Bytes{testsites::PngCover(5)}), SampleChapters(3));
         }},
        {"JpegCover",
         [](const std::filesystem::path& book) {
             return WriteNew(book, SampleInfo(Bytes{testsites::JpegCover("j")}), SampleChapters(2));
         }},
        {"NoCover",
         [](const std::filesystem::path& book) {
             return WriteNew(book, SampleInfo(Bytes{"<html></html>"}), SampleChapters(3));
         }},
        {"HostileText",
         [](const std::filesystem::path& book) {
             BookInfo info = SampleInfo();
             info.title = "  ";
             info.author = "<&]]>\x01";
             info.novelUrl = "http://127.0.0.1/a?b=1&c=<2>";
             return WriteNew(book, info, HostileChapters());
         }},
        {"NoChapters",
         [](const std::filesystem::path& book) { return WriteNew(book, BookInfo(), {}); }},
        {"AfterContinuation",
         [](const std::filesystem::path& book) {
             MemoryChapterSpool spool;
             EpubBookWriter first(book, SampleInfo(Bytes{testsites::PngCover(2)}), &spool);
             EpubBookWriter update(book, SampleInfo(), &spool);
             return WriteBook(first, SampleChapters(3), false) &&
                    WriteBook(update, SampleChapters(2, 3), true);
         }},
    };
    return cases;
}

class EpubCheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(EpubCheckTest, NoErrorAndNoWarning) {
    const std::string epubcheck = VAZOZ_EPUBCHECK;
    if (epubcheck.empty()) {
        GTEST_SKIP() << "epubcheck is not installed";
    }
    ScratchFolder folder;
    const std::filesystem::path book = folder / "book.epub";
    ASSERT_TRUE(GetParam().write(book));

    const EpubcheckVerdict verdict = CheckEpub(book, folder.path(), epubcheck, VAZOZ_JAVA);
    ASSERT_TRUE(verdict.ran);
    EXPECT_TRUE(verdict.clean) << verdict.report;
}

INSTANTIATE_TEST_SUITE_P(Books, EpubCheckTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace vazoz::test
