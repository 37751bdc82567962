#include "book/epub_book_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "book/book_identifier.h"
#include "book/chapter_record.h"
#include "book/memory_chapter_spool.h"
#include "book/safe_file_name.h"
#include "net/encoding.h"
#include "net/iconv_converter.h"
#include "tests/book/book_samples.h"
#include "tests/support/scratch_folder.h"
#include "testsites/covers.h"

namespace vazoz::test {
namespace {

std::string Utf8(const Text& gbk) {
    return detail::Recode(gbk, "GBK", "UTF-8").value_or(std::string());
}

// The UTF-8 text without the bytes XML forbids.
std::string XmlSafe(const std::string& utf8) {
    std::string safe;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 0x20 || c == '\t' || c == '\n' || c == '\r') && byte != 0x7F) {
            safe.push_back(c);
        }
    }
    return safe;
}

std::string ChapterEntry(int position) {
    char name[32];
    std::snprintf(name, sizeof name, "OEBPS/chapter-%05d.xhtml", position + 1);
    return name;
}

// Every chapter's heading and paragraphs, read back from the archive, against the chapters.
void ExpectChapters(const EpubReader& book, const std::vector<SampleChapter>& chapters) {
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        SCOPED_TRACE(i);
        const std::optional<std::string> document = book.Entry(ChapterEntry(static_cast<int>(i)));
        ASSERT_TRUE(document.has_value());
        const std::vector<std::string> headings = ElementTexts(*document, "<h1>", "</h1>");
        ASSERT_EQ(headings.size(), 1u);
        const std::vector<std::string> title = ExpectedParagraphs(chapters[i].title);
        if (!title.empty()) {
            EXPECT_EQ(headings[0], XmlSafe(Utf8(chapters[i].title)));
        }
        EXPECT_EQ(ElementTexts(*document, "<p>", "</p>"), ExpectedParagraphs(chapters[i].text));
    }
    EXPECT_FALSE(book.Entry(ChapterEntry(static_cast<int>(chapters.size()))).has_value());
}

std::vector<std::string> NavLinks(const EpubReader& book) {
    return ElementTexts(book.Entry("OEBPS/nav.xhtml").value_or(""), "<li><a href=\"", "\">");
}

std::string Identifier(const EpubReader& book) {
    const std::vector<std::string> ids = ElementTexts(book.Entry("OEBPS/content.opf").value_or(""),
                                                      "<dc:identifier id=\"book-id\">", "<");
    return ids.size() == 1 ? ids[0] : std::string();
}

TEST(EpubBook, ChaptersReadBackEqualTheRecordsInUtf8) {
    for (const std::vector<SampleChapter>& chapters : {SampleChapters(9), HostileChapters()}) {
        ScratchFolder folder;
        EpubBookWriter writer(folder / "book.epub", SampleInfo(), nullptr);
        ASSERT_TRUE(WriteBook(writer, chapters, false));
        const EpubReader book(folder / "book.epub");
        ASSERT_TRUE(book.IsOpen());
        ExpectChapters(book, chapters);
    }
}

TEST(EpubBook, HostileTextIsEscapedAndForbiddenBytesAreGone) {
    ScratchFolder folder;
    EpubBookWriter writer(folder / "book.epub", SampleInfo(), nullptr);
    ASSERT_TRUE(WriteBook(writer, HostileChapters(), false));
    const EpubReader book(folder / "book.epub");
    const std::string first = book.Entry(ChapterEntry(0)).value();
    EXPECT_NE(first.find("<p>甲&lt;乙&amp;丙&gt;丁]]&gt;戊</p>"), std::string::npos) << first;
    EXPECT_EQ(first.find("<b>"), std::string::npos);
    EXPECT_EQ(first.find("]]>"), std::string::npos);
    for (int position = 0; position < 4; ++position) {
        const std::string document = book.Entry(ChapterEntry(position)).value();
        EXPECT_EQ(std::count_if(document.begin(), document.end(),
                                [](char c) {
                                    const auto byte = static_cast<unsigned char>(c);
                                    return (byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F;
                                }),
                  0)
            << position;
    }
    // A title of spaces only gets a heading with words in it, in the chapter and the contents.
    EXPECT_EQ(ElementTexts(book.Entry(ChapterEntry(1)).value(), "<h1>", "</h1>"),
              std::vector<std::string>{"第2章"});
    const std::string nav = book.Entry("OEBPS/nav.xhtml").value();
    EXPECT_NE(nav.find("chapter-00002.xhtml\">第2章</a>"), std::string::npos);
    EXPECT_NE(nav.find("chapter-00004.xhtml\">第4章</a>"), std::string::npos);
}

TEST(EpubBook, ContainerLayoutMimetypeFirstAndStored) {
    ScratchFolder folder;
    EpubBookWriter writer(folder / "book.epub", SampleInfo(Bytes{testsites::PngCover(7)}), nullptr);
    ASSERT_TRUE(WriteBook(writer, SampleChapters(2), false));
    const EpubReader book(folder / "book.epub");
    const std::vector<std::string> names = book.Names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "mimetype");
    EXPECT_EQ(book.Stat("mimetype")->comp_method, ZIP_CM_STORE);
    EXPECT_EQ(book.Entry("mimetype"), "application/epub+zip");
    for (const char* name : {"META-INF/container.xml", "OEBPS/content.opf", "OEBPS/nav.xhtml",
                             "OEBPS/style.css", "OEBPS/cover.xhtml"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    EXPECT_TRUE(book.Entry("OEBPS/cover.png") == testsites::PngCover(7));
    const std::string package = book.Entry("OEBPS/content.opf").value();
    for (const char* part :
         {"<dc:title>九州风云录</dc:title>", "<dc:language>zh-CN</dc:language>",
          "<dc:creator>陆一笑</dc:creator>", "<dc:source>http://127.0.0.1/45xs/1/1001/</dc:source>",
          "<meta property=\"dcterms:modified\">", "properties=\"cover-image\""}) {
        EXPECT_NE(package.find(part), std::string::npos) << part;
    }
}

TEST(EpubBook, CoverOnlyFromRealPictureBytes) {
    struct CoverCase {
        std::string bytes;
        std::string entry;  // empty: no cover
    };
    const std::vector<CoverCase> cases = {
        {testsites::JpegCover("x"), "OEBPS/cover.jpg"},
        {testsites::PngCover(3), "OEBPS/cover.png"},
        {std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14), "OEBPS/cover.gif"},
        {"<html>404</html>", ""},
        {"", ""},
        {"GIF8", ""},
    };
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.entry);
        ScratchFolder folder;
        EpubBookWriter writer(folder / "book.epub", SampleInfo(Bytes{c.bytes}), nullptr);
        ASSERT_TRUE(WriteBook(writer, SampleChapters(1), false));
        const EpubReader book(folder / "book.epub");
        const std::vector<std::string> names = book.Names();
        const auto covers = std::count_if(names.begin(), names.end(), [](const std::string& n) {
            return n.starts_with("OEBPS/cover");
        });
        EXPECT_EQ(covers, c.entry.empty() ? 0 : 2);
        if (!c.entry.empty()) {
            EXPECT_TRUE(book.Entry(c.entry) == c.bytes);
        }
    }
}

TEST(EpubBook, IdentifierIsTheNameBasedUuidOfTheUrl) {
    // uuid5(NAMESPACE_URL, url), as other tools compute it.
    EXPECT_EQ(BookIdentifier("http://127.0.0.1/45xs/1/1001/"),
              "urn:uuid:fd11eb1a-4827-5da8-a790-047f55e9fca0");
    EXPECT_NE(BookIdentifier("http://127.0.0.1/45xs/1/1002/"),
              BookIdentifier("http://127.0.0.1/45xs/1/1001/"));
}

TEST(EpubBook, NavigationListsEveryChapterInOrder) {
    const std::vector<SampleChapter> chapters = SampleChapters(25);
    ScratchFolder folder;
    EpubBookWriter writer(folder / "book.epub", SampleInfo(), nullptr);
    ASSERT_TRUE(WriteBook(writer, chapters, false));
    const EpubReader book(folder / "book.epub");
    std::vector<std::string> expectedLinks;
    std::vector<std::string> expectedLabels;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        expectedLinks.push_back(ChapterEntry(static_cast<int>(i)).substr(6));
        expectedLabels.push_back(Utf8(chapters[i].title));
    }
    EXPECT_EQ(NavLinks(book), expectedLinks);
    EXPECT_EQ(ElementTexts(book.Entry("OEBPS/nav.xhtml").value(), ".xhtml\">", "</a>"),
              expectedLabels);
    const std::string package = book.Entry("OEBPS/content.opf").value();
    EXPECT_EQ(ElementTexts(package, "<itemref idref=\"c", "\"/>").size(), chapters.size());
}

// An update: the first book had four chapters; a stop left two more in the spool; the update
// adds three. The old entries are copied as they were, the identifier stays.
TEST(EpubBook, ContinuationCopiesOldChaptersAndKeepsTheIdentifier) {
    const std::vector<SampleChapter> all = SampleChapters(9);
    ScratchFolder folder;
    const std::filesystem::path target = folder / "book.epub";
    MemoryChapterSpool spool;
    {
        EpubBookWriter first(target, SampleInfo(Bytes{testsites::PngCover(1)}), &spool);
        ASSERT_TRUE(WriteBook(first, {all.begin(), all.begin() + 4}, false));
        EXPECT_TRUE(spool.Positions().empty());
    }
    std::vector<zip_stat_t> oldEntries;
    std::string oldIdentifier;
    {
        const EpubReader old(target);
        oldIdentifier = Identifier(old);
        for (int i = 0; i < 4; ++i) {
            oldEntries.push_back(old.Stat(ChapterEntry(i)).value());
        }
    }
    {
        EpubBookWriter stopped(target, SampleInfo(), &spool);
        ASSERT_TRUE(stopped.Continue({}));
        for (int i = 4; i < 6; ++i) {
            ASSERT_TRUE(stopped.AddChapter(all[i].title, all[i].text));
        }
        stopped.Abort();
    }
    EXPECT_EQ(spool.Positions(), (std::vector<int>{4, 5}));
    // The update reads no cover this time: the book keeps the one it has.
    EpubBookWriter update(target, SampleInfo(), &spool);
    ASSERT_TRUE(WriteBook(update, {all.begin() + 6, all.end()}, true));
    EXPECT_EQ(update.ChapterCount(), 3);
    EXPECT_TRUE(spool.Positions().empty());

    const EpubReader book(target);
    ExpectChapters(book, all);
    EXPECT_EQ(Identifier(book), oldIdentifier);
    EXPECT_EQ(oldIdentifier, BookIdentifier(SampleInfo().novelUrl));
    EXPECT_EQ(NavLinks(book).size(), all.size());
    EXPECT_TRUE(book.Entry("OEBPS/cover.png") == testsites::PngCover(1));
    for (int i = 0; i < 4; ++i) {
        const zip_stat_t now = book.Stat(ChapterEntry(i)).value();
        EXPECT_EQ(now.crc, oldEntries[i].crc);
        EXPECT_EQ(now.comp_size, oldEntries[i].comp_size);
        EXPECT_EQ(now.mtime, oldEntries[i].mtime);
    }
}

// A book begun before its novel's spool exists (a download begins it before the shelf entry is
// made) takes the spool later: what an earlier download left there is gone, the chapters added
// so far move in, and the book is written from it.
TEST(EpubBook, ASpoolGivenAfterTheBeginningTakesTheChaptersSoFar) {
    const std::vector<SampleChapter> all = SampleChapters(4);
    ScratchFolder folder;
    const std::filesystem::path target = folder / "book.epub";
    MemoryChapterSpool spool;
    ASSERT_TRUE(spool.Put({7, "old", "left by an earlier download"}));
    EpubBookWriter writer(target, SampleInfo(), nullptr);
    ASSERT_TRUE(writer.BeginNew());
    ASSERT_TRUE(writer.AddChapter(all[0].title, all[0].text));
    ASSERT_TRUE(writer.KeepChaptersIn(spool));
    EXPECT_EQ(spool.Positions(), (std::vector<int>{0}));
    for (std::size_t i = 1; i < all.size(); ++i) {
        ASSERT_TRUE(writer.AddChapter(all[i].title, all[i].text));
    }
    EXPECT_EQ(spool.Positions(), (std::vector<int>{0, 1, 2, 3}));
    ASSERT_TRUE(writer.Finish());
    EXPECT_TRUE(spool.Positions().empty());
    ExpectChapters(EpubReader(target), all);
}

// An update continues a book only while its entries and its spool hold every committed chapter.
TEST(EpubBook, HoldsWhatWasCommittedOnlyWhileBookAndSpoolHoldEveryChapter) {
    const std::vector<SampleChapter> all = SampleChapters(5);
    ScratchFolder folder;
    const std::filesystem::path target = folder / "book.epub";
    MemoryChapterSpool spool;
    EpubBookWriter writer(target, SampleInfo(), &spool);
    EXPECT_TRUE(writer.HoldsCommitted({0, std::nullopt, std::nullopt}));
    EXPECT_FALSE(writer.HoldsCommitted({1, std::nullopt, std::nullopt}));
    ASSERT_TRUE(WriteBook(writer, {all.begin(), all.begin() + 3}, false));
    ASSERT_TRUE(spool.Put({3, all[3].title, all[3].text}));
    struct Case {
        int committed;
        bool holds;
    };
    for (const Case c : {Case{3, true}, Case{4, true}, Case{2, false}, Case{5, false}}) {
        SCOPED_TRACE(c.committed);
        EXPECT_EQ(writer.HoldsCommitted({c.committed, std::nullopt, std::nullopt}), c.holds);
    }
    WriteBytes(target, "not an archive");
    EXPECT_FALSE(writer.HoldsCommitted({3, std::nullopt, std::nullopt}));
}

TEST(EpubBook, AbortLeavesThePreviousBookAndNoTemporaryFile) {
    ScratchFolder folder;
    const std::filesystem::path target = folder / "book.epub";
    MemoryChapterSpool spool;
    EpubBookWriter good(target, SampleInfo(), &spool);
    ASSERT_TRUE(WriteBook(good, SampleChapters(3), false));
    const std::string goodBytes = ReadBytes(target);

    for (const bool continuing : {false, true}) {
        SCOPED_TRACE(continuing);
        EpubBookWriter writer(target, SampleInfo(), &spool);
        ASSERT_TRUE(continuing ? writer.Continue({}) : writer.BeginNew());
        for (const SampleChapter& chapter : SampleChapters(4, 3)) {
            ASSERT_TRUE(writer.AddChapter(chapter.title, chapter.text));
        }
        writer.Abort();
        EXPECT_EQ(ReadBytes(target), goodBytes);
        EXPECT_EQ(Listing(folder.path()), "book.epub\n");
    }
}

// What a crash during the archive's writing leaves (the work file, or libzip's own temporary
// file beside it) is gone after the next finish; other files of the folder stay.
TEST(EpubBook, LeftoversOfACrashAreRemovedByTheNextFinish) {
    ScratchFolder folder;
    const std::filesystem::path target = folder / "book.epub";
    for (const char* leftover :
         {"book.epub.part", "book.epub.part.Ab12Cd", "book.epub.partly", "other.epub.part"}) {
        WriteBytes(folder / leftover, "PK broken");
    }
    EpubBookWriter writer(target, SampleInfo(), nullptr);
    ASSERT_TRUE(WriteBook(writer, SampleChapters(2), false));
    EXPECT_EQ(Listing(folder.path()), "book.epub\nbook.epub.partly\nother.epub.part\n");
}

TEST(EpubBook, ABrokenOldBookIsReplacedByTheSpooledChapters) {
    ScratchFolder folder;
    const std::filesystem::path target = folder / "book.epub";
    WriteBytes(target, "not an archive");
    EpubBookWriter writer(target, SampleInfo(), nullptr);
    const std::vector<SampleChapter> chapters = SampleChapters(2);
    ASSERT_TRUE(WriteBook(writer, chapters, true));
    const EpubReader book(target);
    ASSERT_TRUE(book.IsOpen());
    ExpectChapters(book, chapters);
}

// A folder that cannot take the book refuses it at the start, before any chapter is fetched;
// one that goes away later fails the finish. Either way with the reason.
TEST(EpubBook, WritingIntoAMissingFolderFailsWithItsReason) {
    for (const bool continuing : {false, true}) {
        SCOPED_TRACE(continuing);
        ScratchFolder folder;
        MemoryChapterSpool spool;
        ASSERT_TRUE(spool.Put({0, Gbk("标题"), Gbk("正文")}));
        EpubBookWriter missing(folder / "missing" / "book.epub", SampleInfo(), &spool);
        const BookStep begun = continuing ? missing.Continue({}) : missing.BeginNew();
        ASSERT_FALSE(begun);
        EXPECT_EQ(begun.error(), FileFault{ENOENT});
        EXPECT_FALSE(missing.AddChapter(Gbk("标题"), Gbk("正文")));
        EXPECT_EQ(spool.Positions(), std::vector<int>{0});  // kept for a later continuation

        std::filesystem::create_directory(folder / "gone");
        EpubBookWriter writer(folder / "gone" / "book.epub", SampleInfo(), nullptr);
        ASSERT_TRUE(continuing ? writer.Continue({}) : writer.BeginNew());
        ASSERT_TRUE(writer.AddChapter(Gbk("标题"), Gbk("正文")));
        std::filesystem::remove(folder / "gone");
        const BookStep finished = writer.Finish();
        ASSERT_FALSE(finished);
        EXPECT_EQ(finished.error(), FileFault{ENOENT});
    }
}

// The longest name whose work files still fit is written; one byte more is refused at once.
TEST(EpubBook, TheBooksNameLeavesRoomForItsWorkFiles) {
    ScratchFolder folder;
    const std::size_t longest = kMaxFileNameBytes - EpubBookWriter::kWorkNameExtraBytes;
    const std::string fits = std::string(longest - 5, 'a') + ".epub";
    EpubBookWriter writer(folder / fits, SampleInfo(), nullptr);
    ASSERT_TRUE(WriteBook(writer, SampleChapters(2), false));
    EXPECT_EQ(Listing(folder.path()), fits + "\n");

    EpubBookWriter tooLong(folder / ("a" + fits), SampleInfo(), nullptr);
    const BookStep begun = tooLong.BeginNew();
    ASSERT_FALSE(begun);
    EXPECT_EQ(begun.error(), FileFault{ENAMETOOLONG});
    EXPECT_EQ(Listing(folder.path()), fits + "\n");
}

}  // namespace
}  // namespace vazoz::test
