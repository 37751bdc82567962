// EPUB books on the shelf: downloaded with the novel's cover, updated by copying the chapters
// already in the book and adding the new ones, and valid for epubcheck afterwards.
#include <gtest/gtest.h>

#include <algorithm>

#include "net/encoding.h"
#include "tests/download/book_samples.h"
#include "tests/shelf/update_fixture.h"
#include "tests/support/child_process.h"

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
    std::string program = epubcheck;
    std::vector<std::string> args = {book.string()};
    // Debian installs epubcheck as an executable jar; through java it always starts.
    if (test::ReadBytes(epubcheck).starts_with("PK")) {
        program = VAZOZ_JAVA;
        args.insert(args.begin(), {"-jar", epubcheck});
    }
    const std::optional<test::ChildExit> result =
        test::RunChild(program, args, {"HOME=" + home.string()}, std::chrono::seconds(100));
    ASSERT_TRUE(result.has_value());
    EXPECT_NE(result->out.find("No errors or warnings detected"), std::string::npos)
        << result->out << result->err;
}

TEST(EpubUpdate, TheBookGainsTheNewChaptersKeepsItsIdentifierAndPassesEpubcheck) {
    test::UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = *std::find_if(
        sites.Novels().begin(), sites.Novels().end(),
        [](const NovelInfo& n) { return !n.hardCase && n.cover == testsites::CoverKind::Png; });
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
