// EPUB books on the shelf: downloaded with the novel's cover, updated by copying the chapters
// already in the book and adding the new ones, and valid for epubcheck afterwards; a book that
// no longer holds what the shelf recorded is downloaded again.
#include <gtest/gtest.h>

#include <zip.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "net/encoding.h"
#include "settings/paths.h"
#include "tests/book/book_samples.h"
#include "tests/jobs/update_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/epubcheck.h"

namespace vazoz {
namespace {

using test::EpubReader;
using testsites::NovelInfo;

std::string ChapterEntry(int position) {
    char name[32];
    std::snprintf(name, sizeof name, "OEBPS/chapter-%05d.xhtml", position + 1);
    return name;
}

std::string Identifier(const EpubReader& book) {
    const std::vector<std::string> ids = test::ElementTexts(
        book.Entry("OEBPS/content.opf").value_or(""), "<dc:identifier id=\"book-id\">", "<");
    return ids.size() == 1 ? ids[0] : std::string();
}

// Every chapter of the novel as the stand-in lists it, read back from the book: its paragraphs
// are the lines of the text file's record, in UTF-8.
void ExpectChapters(const EpubReader& book, testsites::StandIn& sites, const NovelInfo& novel) {
    const std::vector<testsites::ChapterInfo> chapters = sites.Chapters(novel);
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        SCOPED_TRACE(i);
        const std::optional<std::string> document = book.Entry(ChapterEntry(static_cast<int>(i)));
        ASSERT_TRUE(document.has_value());
        EXPECT_EQ(test::ElementTexts(*document, "<h1>", "</h1>"),
                  std::vector<std::string>{GbkToUtf8(chapters[i].title)});
        const Text& record = chapters[i].record;
        const std::size_t head = chapters[i].title.size() + 4;
        const Text text = record.substr(head, record.size() - head - 2);
        EXPECT_EQ(test::ElementTexts(*document, "<p>", "</p>"), test::ExpectedParagraphs(text));
    }
    EXPECT_FALSE(book.Entry(ChapterEntry(static_cast<int>(chapters.size()))).has_value());
    EXPECT_EQ(
        test::ElementTexts(book.Entry("OEBPS/nav.xhtml").value_or(""), ".xhtml\">", "</a>").size(),
        chapters.size());
}

void ExpectEpubcheckClean(const std::filesystem::path& book, const std::filesystem::path& home) {
    const std::string epubcheck = VAZOZ_EPUBCHECK;
    if (epubcheck.empty()) {
        return;
    }
    const test::EpubcheckVerdict verdict = test::CheckEpub(book, home, epubcheck, VAZOZ_JAVA);
    ASSERT_TRUE(verdict.ran);
    EXPECT_TRUE(verdict.clean) << verdict.report;
}

const NovelInfo& OrdinaryWithPngCover(testsites::StandIn& sites) {
    return *std::find_if(sites.Novels().begin(), sites.Novels().end(), [](const NovelInfo& n) {
        return !n.hardCase && n.cover == testsites::CoverKind::Png;
    });
}

TEST(EpubUpdate, TheBookGainsTheNewChaptersKeepsItsIdentifierAndPassesEpubcheck) {
    test::UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = OrdinaryWithPngCover(sites);
    const ShelfId id = fixture.Download(novel, BookFormat::kEpub);
    ASSERT_NE(id, 0);
    const std::filesystem::path file = fixture.BookOf(novel, BookFormat::kEpub);
    std::string identifier;
    {
        const EpubReader book(file);
        ASSERT_TRUE(book.IsOpen());
        ExpectChapters(book, sites, novel);
        identifier = Identifier(book);
        EXPECT_TRUE(book.Entry("OEBPS/cover.png") == novel.coverBytes.raw);
    }
    sites.AddChapters(novel, 3);
    sites.ClearRequests();

    test::RecordingSink sink;
    EXPECT_EQ(fixture.Update(id, sink, BookFormat::kEpub), 1);
    EXPECT_EQ(fixture.RequestPaths().size(), 4u);  // the list and the three new chapters
    const EpubReader book(file);
    ASSERT_TRUE(book.IsOpen());
    ExpectChapters(book, sites, novel);
    EXPECT_EQ(Identifier(book), identifier);
    EXPECT_TRUE(book.Entry("OEBPS/cover.png") == novel.coverBytes.raw);
    EXPECT_EQ(test::Listing(fixture.Downloads()), GbkToUtf8(novel.title) + ".epub\n");
    ExpectEpubcheckClean(file, fixture.Home());
}

// Rewrites the book with libzip: `edit` changes the open archive.
void EditArchive(const std::filesystem::path& book, const std::function<void(zip_t*)>& edit) {
    int error = 0;
    zip_t* archive = zip_open(book.c_str(), 0, &error);
    ASSERT_NE(archive, nullptr) << error;
    edit(archive);
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

zip_uint64_t EntryIndex(zip_t* archive, int position) {
    const zip_int64_t index = zip_name_locate(archive, ChapterEntry(position).c_str(), 0);
    EXPECT_GE(index, 0) << position;
    return static_cast<zip_uint64_t>(index);
}

struct EpubChangeCase {
    const char* name;
    // Changes the book of `chapters` chapters.
    void (*change)(const std::filesystem::path& book, int chapters);
};

class ChangedEpub : public testing::TestWithParam<EpubChangeCase> {};

TEST_P(ChangedEpub, IsDownloadedAgainWholeWithItsCover) {
    test::UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = OrdinaryWithPngCover(sites);
    const ShelfId id = fixture.Download(novel, BookFormat::kEpub);
    ASSERT_NE(id, 0);
    const std::filesystem::path file = fixture.BookOf(novel, BookFormat::kEpub);
    GetParam().change(file, novel.chapterCount);
    sites.AddChapters(novel, 1);

    test::RecordingSink sink;
    EXPECT_EQ(fixture.Update(id, sink, BookFormat::kEpub), 1);
    const std::string added = "更新完成：新增 " + std::to_string(novel.chapterCount) + " 章";
    EXPECT_EQ(sink.Log(), test::UpdatingLine(novel.title) +
                              test::NovelEndLine(novel.title, "文件已变动，重新下载") +
                              test::NovelEndLine(novel.title, added.c_str()) + test::TotalLine());
    const EpubReader book(file);
    ASSERT_TRUE(book.IsOpen());
    ExpectChapters(book, sites, novel);
    EXPECT_TRUE(book.Entry("OEBPS/cover.png") == novel.coverBytes.raw);
    const ShelfEntry entry = fixture.EntryOf(id);
    EXPECT_EQ(entry.chaptersWritten, novel.chapterCount);
    EXPECT_TRUE(entry.complete);
    // The changed book is kept beside the new one, as a changed text file is.
    EXPECT_EQ(test::Listing(fixture.Downloads()),
              GbkToUtf8(novel.title) + ".epub\n" + GbkToUtf8(novel.title) + ".epub.bak\n");
}

void Garbage(const std::filesystem::path& book, int) {
    test::WriteBytes(book, "not a book at all");
}
void CutShort(const std::filesystem::path& book, int) {
    std::filesystem::resize_file(book, std::filesystem::file_size(book) / 2);
}
void WithoutItsLastChapter(const std::filesystem::path& book, int chapters) {
    EditArchive(book, [&](zip_t* archive) {
        EXPECT_EQ(zip_delete(archive, EntryIndex(archive, chapters - 1)), 0);
    });
}
void WithAChapterMore(const std::filesystem::path& book, int chapters) {
    EditArchive(book, [&](zip_t* archive) {
        static const std::string page = "<html/>";
        zip_source_t* source = zip_source_buffer(archive, page.data(), page.size(), 0);
        EXPECT_GE(zip_file_add(archive, ChapterEntry(chapters).c_str(), source, 0), 0);
    });
}
// As many chapters as the shelf recorded, but the first one is missing.
void WithAGapInItsChapters(const std::filesystem::path& book, int chapters) {
    EditArchive(book, [&](zip_t* archive) {
        EXPECT_EQ(zip_rename(archive, EntryIndex(archive, 0), ChapterEntry(chapters).c_str()), 0);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedEpub,
    testing::Values(EpubChangeCase{"Garbage", Garbage}, EpubChangeCase{"CutShort", CutShort},
                    EpubChangeCase{"WithoutItsLastChapter", WithoutItsLastChapter},
                    EpubChangeCase{"WithAChapterMore", WithAChapterMore},
                    EpubChangeCase{"WithAGapInItsChapters", WithAGapInItsChapters}),
    [](const testing::TestParamInfo<EpubChangeCase>& info) { return info.param.name; });

// A book downloaded again reads its details as a download does: while its chapters download.
TEST(EpubUpdate, ABookDownloadedAgainReadsItsCoverWhileItsChaptersDownload) {
    test::UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = OrdinaryWithPngCover(sites);
    const ShelfId id = fixture.Download(novel, BookFormat::kEpub);
    ASSERT_NE(id, 0);
    const std::filesystem::path file = fixture.BookOf(novel, BookFormat::kEpub);
    Garbage(file, novel.chapterCount);
    fixture.SetSetting(ParallelChaptersKey(), "4");
    sites.SetFault(novel.bookPageUrl, testsites::Fault::Delay(std::chrono::milliseconds(300)));
    sites.ClearRequests();

    test::RecordingSink sink;
    EXPECT_EQ(fixture.Update(id, sink, BookFormat::kEpub), 1) << sink.Log();
    const std::vector<Text> requested = fixture.RequestPaths();
    const auto cover = std::find(requested.begin(), requested.end(), test::PathOf(novel.coverUrl));
    ASSERT_NE(cover, requested.end());
    const std::vector<Text> chapters = fixture.NovelPaths(novel);
    EXPECT_GT(std::count_if(requested.begin(), cover,
                            [&](const Text& path) {
                                return std::find(chapters.begin() + 1, chapters.end(), path) !=
                                       chapters.end();
                            }),
              0)
        << "the chapters waited for the details";
    const EpubReader book(file);
    ASSERT_TRUE(book.IsOpen());
    ExpectChapters(book, sites, novel);
    EXPECT_TRUE(book.Entry("OEBPS/cover.png") == novel.coverBytes.raw);
}

TEST(EpubUpdate, ANovelWithoutACoverGetsNone) {
    test::UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = sites.Novel(testsites::HardCase::NoCover);
    ASSERT_NE(fixture.Download(novel, BookFormat::kEpub), 0);
    const EpubReader book(fixture.BookOf(novel, BookFormat::kEpub));
    ASSERT_TRUE(book.IsOpen());
    const std::vector<std::string> names = book.Names();
    EXPECT_TRUE(std::none_of(names.begin(), names.end(), [](const std::string& name) {
        return name.starts_with("OEBPS/cover");
    }));
    ExpectChapters(book, sites, novel);
}

}  // namespace
}  // namespace vazoz
