#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>

#include "book/book_writer.h"
#include "net/encoding.h"
#include "tests/book/book_samples.h"
#include "tests/support/scratch_folder.h"

namespace vazoz::test {
namespace {

// The whole file through iconv(3) in one call, as the iconv program converts it.
std::string IconvGbkToUtf8(const std::string& gbk) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string out(gbk.size() * 3 + 16, '\0');
    char* in = const_cast<char*>(gbk.data());
    std::size_t inLeft = gbk.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &to, &outLeft), static_cast<std::size_t>(-1)) << errno;
    EXPECT_EQ(inLeft, 0u);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

const std::vector<std::vector<SampleChapter>>& Books() {
    static const std::vector<std::vector<SampleChapter>> books = {
        SampleChapters(12),
        HostileChapters(),
        {},
        {{Gbk("只有标题"), Text()}},
    };
    return books;
}

TEST(TextBookWriter, GbkFileHoldsTheRecordsAndUtf8FileIsItsConversion) {
    for (std::size_t i = 0; i < Books().size(); ++i) {
        SCOPED_TRACE(i);
        ScratchFolder folder;
        auto gbk = MakeBookWriter(BookFormat::kGbkText, folder / "gbk.txt", SampleInfo(), nullptr);
        auto utf8 =
            MakeBookWriter(BookFormat::kUtf8Text, folder / "utf8.txt", SampleInfo(), nullptr);
        std::optional<BookCheckpoint> gbkEnd;
        std::optional<BookCheckpoint> utf8End;
        ASSERT_TRUE(WriteBook(*gbk, Books()[i], false, {}, &gbkEnd));
        ASSERT_TRUE(WriteBook(*utf8, Books()[i], false, {}, &utf8End));

        const std::string gbkBytes = ReadBytes(folder / "gbk.txt");
        const std::string utf8Bytes = ReadBytes(folder / "utf8.txt");
        EXPECT_EQ(gbkBytes, Records(Books()[i]));
        EXPECT_EQ(utf8Bytes, IconvGbkToUtf8(gbkBytes));
        EXPECT_EQ(gbkEnd.value_or(BookCheckpoint{}).size, gbkBytes.size());
        EXPECT_EQ(utf8End.value_or(BookCheckpoint{}).size, utf8Bytes.size());
        EXPECT_EQ(gbk->ChapterCount(), static_cast<int>(Books()[i].size()));
        EXPECT_EQ(utf8->Path(), folder / "utf8.txt");
    }
}

class TextResumeTest : public testing::TestWithParam<BookFormat> {};

// A stop after three committed records and half of a fourth (the shelf had not committed it):
// the resumed file cuts the half record off and ends equal to a file written in one go.
TEST_P(TextResumeTest, ResumedAfterACutEqualsACleanFile) {
    const std::vector<SampleChapter> chapters = SampleChapters(7);
    const std::vector<SampleChapter> firstPart(chapters.begin(), chapters.begin() + 3);
    const std::vector<SampleChapter> rest(chapters.begin() + 3, chapters.end());
    ScratchFolder folder;
    auto clean = MakeBookWriter(GetParam(), folder / "clean.txt", SampleInfo(), nullptr);
    ASSERT_TRUE(WriteBook(*clean, chapters, false));

    const std::filesystem::path resumedPath = folder / "resumed.txt";
    BookCheckpoint committed;
    {
        auto first = MakeBookWriter(GetParam(), resumedPath, SampleInfo(), nullptr);
        ASSERT_TRUE(first->BeginNew());
        for (const SampleChapter& chapter : firstPart) {
            const ChapterAdded added = first->AddChapter(chapter.title, chapter.text);
            ASSERT_TRUE(added);
            committed = added->value();
        }
        ASSERT_TRUE(first->AddChapter(chapters[3].title, chapters[3].text));
        first->Abort();
    }
    const std::string written = ReadBytes(resumedPath);
    EXPECT_EQ(committed.hash, ExtendTextHash(kEmptyTextHash, written.substr(0, committed.size)));
    WriteBytes(resumedPath,
               written.substr(0, committed.size + (written.size() - committed.size) / 2));

    auto resumed = MakeBookWriter(GetParam(), resumedPath, SampleInfo(), nullptr);
    std::optional<BookCheckpoint> last;
    ASSERT_TRUE(WriteBook(*resumed, rest, true, committed, &last));
    const std::string resumedBytes = ReadBytes(resumedPath);
    EXPECT_EQ(resumedBytes, ReadBytes(folder / "clean.txt"));
    EXPECT_EQ(last,
              (BookCheckpoint{resumedBytes.size(), ExtendTextHash(kEmptyTextHash, resumedBytes)}));
    EXPECT_EQ(resumed->ChapterCount(), static_cast<int>(rest.size()));
}

TEST_P(TextResumeTest, AFileShorterThanItsCommittedSizeIsNotContinued) {
    ScratchFolder folder;
    WriteBytes(folder / "short.txt", "abc");
    auto writer = MakeBookWriter(GetParam(), folder / "short.txt", SampleInfo(), nullptr);
    const BookStep continued = writer->Continue({10, kEmptyTextHash});
    ASSERT_FALSE(continued);
    EXPECT_EQ(continued.error(), FileFault{EINVAL});
    EXPECT_FALSE(writer->AddChapter(Gbk("标题"), Gbk("正文")));
    EXPECT_EQ(ReadBytes(folder / "short.txt"), "abc");
}

TEST_P(TextResumeTest, AFolderThatIsMissingGivesTheSystemsReason) {
    ScratchFolder folder;
    auto writer = MakeBookWriter(GetParam(), folder / "missing" / "a.txt", SampleInfo(), nullptr);
    const BookStep begun = writer->BeginNew();
    ASSERT_FALSE(begun);
    EXPECT_EQ(begun.error(), FileFault{ENOENT});
    EXPECT_FALSE(writer->AddChapter(Gbk("标题"), Gbk("正文")));
    EXPECT_FALSE(writer->Finish());
}

INSTANTIATE_TEST_SUITE_P(Formats, TextResumeTest,
                         testing::Values(BookFormat::kGbkText, BookFormat::kUtf8Text),
                         [](const testing::TestParamInfo<BookFormat>& info) {
                             return std::string(BookFormatSettingName(info.param));
                         });

}  // namespace
}  // namespace vazoz::test
