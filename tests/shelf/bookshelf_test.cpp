#include "shelf/bookshelf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "net/encoding.h"
#include "shelf/shelf_schema.h"
#include "shelf/sqlite_connection.h"
#include "shelf/sqlite_statement.h"
#include "tests/shelf/shelf_test_files.h"
#include "tests/support/scratch_folder.h"

namespace vazoz {
namespace {

using test::OpenShelf;
using test::SampleChapter;
using test::SampleNovel;

std::vector<Text> Titles(const std::vector<ShelfEntry>& entries) {
    std::vector<Text> titles;
    for (const ShelfEntry& entry : entries) {
        titles.push_back(entry.novel.title);
    }
    return titles;
}

class BookshelfTest : public ::testing::Test {
  protected:
    test::ScratchFolder folder_;
    std::filesystem::path file_ = folder_ / "bookshelf.sqlite";
};

TEST_F(BookshelfTest, ANewFileGetsTheSchemaInWriteAheadMode) {
    ASSERT_TRUE(OpenShelf(file_));
    SqliteConnection db(file_);
    SqliteStatement version(db, "PRAGMA user_version");
    ASSERT_EQ(version.Step(), StepResult::kRow);
    EXPECT_EQ(version.Integer(0), kShelfSchemaVersion);
    SqliteStatement mode(db, "PRAGMA journal_mode");
    ASSERT_EQ(mode.Step(), StepResult::kRow);
    EXPECT_EQ(mode.Bytes(0), "wal");
}

// The tables of the first version, as its program made them.
constexpr const char* kFirstVersionTables =
    "CREATE TABLE novel (id INTEGER PRIMARY KEY, shelved INTEGER NOT NULL, source NOT "
    "NULL, url NOT NULL, title NOT NULL, author NOT NULL, file BLOB NOT NULL, format TEXT "
    "NOT NULL, committed_size INTEGER NOT NULL DEFAULT 0, listed_count INTEGER NOT NULL "
    "DEFAULT 0, complete INTEGER NOT NULL DEFAULT 0, updated INTEGER, UNIQUE (source, "
    "url));"
    "CREATE INDEX novel_by_title ON novel (title);"
    "CREATE UNIQUE INDEX novel_by_shelved ON novel (shelved);"
    "CREATE TABLE chapter (novel INTEGER NOT NULL, position INTEGER NOT NULL, url NOT "
    "NULL, title NOT NULL, file_size INTEGER NOT NULL, PRIMARY KEY (novel, position)) "
    "WITHOUT ROWID;"
    "CREATE TABLE spooled_chapter (novel INTEGER NOT NULL, position INTEGER NOT NULL, "
    "title NOT NULL, body NOT NULL, PRIMARY KEY (novel, position)) WITHOUT ROWID;";

// A shelf of the first version, as its program left it: one novel with one chapter.
TEST_F(BookshelfTest, AFirstVersionShelfIsMigratedAndKeepsItsNovels) {
    {
        SqliteConnection db(file_);
        ASSERT_TRUE(db.Execute(kFirstVersionTables));
        ASSERT_TRUE(db.Execute(
            "INSERT INTO novel VALUES (7, 1, 'src', 'http://a/1/', 'old', '', x'2f74', 'TXT', 10, "
            "1, 1, NULL);"
            "INSERT INTO chapter VALUES (7, 0, 'http://a/1/1.html', 'one', 10);"
            "PRAGMA user_version = 1"));
    }
    std::optional<Bookshelf> shelf = OpenShelf(file_);
    ASSERT_TRUE(shelf);
    const std::optional<ShelfEntry> entry = shelf->Entry(7).value();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->novel.title, "old");
    EXPECT_EQ(entry->chaptersWritten, 1);
    EXPECT_EQ(entry->committedSize, 10);
    // Unknown: the first version kept neither the hash nor the last bytes.
    EXPECT_EQ(shelf->Committed(7), (CommittedText{10, std::nullopt, ""}));

    ASSERT_EQ(shelf->RecordChapter(7, SampleChapter(1, 110), 0xfedcba98u), true);
    EXPECT_EQ(shelf->Committed(7), (CommittedText{110, 0xfedcba98u, ""}));
    ASSERT_TRUE(shelf->Put(entry->novel));
    EXPECT_EQ(shelf->Committed(7), (CommittedText{0, std::nullopt, ""}));
}

// A shelf of the third version kept the pages an EPUB's spool freed: its migration makes the
// file give them back, and keeps every row.
TEST_F(BookshelfTest, AThirdVersionShelfIsMigratedToGiveFreedPagesBack) {
    const Text body(100 * 1024, 'x');
    {
        SqliteConnection db(file_);
        ASSERT_TRUE(db.Execute(kFirstVersionTables));
        ASSERT_TRUE(db.Execute(
            "ALTER TABLE novel ADD COLUMN committed_tail BLOB NOT NULL DEFAULT x'';"
            "ALTER TABLE novel ADD COLUMN committed_hash INTEGER;"
            "CREATE UNIQUE INDEX novel_by_file ON novel (file);"
            "INSERT INTO novel VALUES (7, 1, 'src', 'http://a/1/', 'old', '', x'2f74', 'EPUB', "
            "10, 1, 0, NULL, x'', 5);"
            "INSERT INTO chapter VALUES (7, 0, 'http://a/1/1.html', 'one', 10);"
            "PRAGMA user_version = 3"));
        ASSERT_TRUE(db.Execute("BEGIN"));
        for (int position = 0; position < 40; ++position) {
            SqliteStatement put(db, "INSERT INTO spooled_chapter VALUES (7, ?1, 't', ?2)");
            put.BindInteger(1, position);
            put.BindText(2, body);
            ASSERT_TRUE(put.Run());
        }
        ASSERT_TRUE(db.Execute("COMMIT"));
    }
    ASSERT_EQ(test::AutoVacuumOf(file_), 0);
    {
        std::optional<Bookshelf> shelf = OpenShelf(file_);
        ASSERT_TRUE(shelf);
        EXPECT_EQ(test::AutoVacuumOf(file_), kIncrementalVacuum);
        const std::optional<ShelfEntry> entry = shelf->Entry(7).value();
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->novel.title, "old");
        EXPECT_EQ(entry->chaptersWritten, 1);
        EXPECT_EQ(shelf->Committed(7), (CommittedText{10, 5, ""}));
        EXPECT_EQ(shelf->SpooledPositions(7).value().size(), 40u);
        ASSERT_TRUE(shelf->DropSpooled(7));
        ASSERT_TRUE(shelf->ReclaimFreePages());
    }
    EXPECT_LT(std::filesystem::file_size(file_), 100'000u);
    SqliteConnection db(file_);
    SqliteStatement version(db, "PRAGMA user_version");
    ASSERT_EQ(version.Step(), StepResult::kRow);
    EXPECT_EQ(version.Integer(0), kShelfSchemaVersion);
}

// Earlier versions named every book by its title alone, so novels of one title shared one
// file, some of them under a name with "//" in it. Each gets a file of its own: the one updated
// last keeps the shared file, the others get the names a download gives them now.
TEST_F(BookshelfTest, NovelsOfASecondVersionShelfThatShareAFileGetFilesOfTheirOwn) {
    const struct {
        std::int64_t id;
        const char* source;
        const char* file;
        std::optional<std::int64_t> updated;
        const char* fileAfter;
    } novels[] = {
        {1, "笔趣阁", "/书/九州.txt", 100, "/书/九州（笔趣阁）.txt"},
        {2, "乐文", "/书//九州.txt", 200, "/书/九州.txt"},
        {3, "乐文", "/书/九州.txt/", std::nullopt, "/书/九州（乐文）.txt"},
        {4, "乐文", "/书/别的.txt", std::nullopt, "/书/别的.txt"},
    };
    {
        SqliteConnection db(file_);
        ASSERT_TRUE(db.Execute(kFirstVersionTables));
        ASSERT_TRUE(
            db.Execute("ALTER TABLE novel ADD COLUMN committed_tail BLOB NOT NULL DEFAULT x'';"
                       "PRAGMA user_version = 2"));
        for (const auto& novel : novels) {
            SqliteStatement put(db,
                                "INSERT INTO novel (id, shelved, source, url, title, author, "
                                "file, format, updated) VALUES (?1, ?1, ?2, ?3, '九州', '', ?4, "
                                "'TXT', ?5)");
            put.BindInteger(1, novel.id);
            put.BindText(2, novel.source);
            put.BindText(3, "http://a/" + std::to_string(novel.id) + "/");
            put.BindBlob(4, novel.file);
            if (novel.updated) {
                put.BindInteger(5, *novel.updated);
            } else {
                put.BindNull(5);
            }
            ASSERT_TRUE(put.Run());
        }
    }
    std::optional<Bookshelf> shelf = OpenShelf(file_);
    ASSERT_TRUE(shelf);
    for (const auto& novel : novels) {
        const std::optional<ShelfEntry> entry = shelf->Entry(novel.id).value();
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->novel.file.native(), novel.fileAfter) << novel.id;
        EXPECT_EQ(shelf->OwnerOfFile(novel.fileAfter), novel.id);
    }
}

TEST_F(BookshelfTest, NoTwoNovelsHaveOneFile) {
    std::optional<Bookshelf> shelf = OpenShelf(file_);
    ASSERT_TRUE(shelf);
    const ShelfId first = shelf->Put(SampleNovel("1")).value_or(0);
    ShelfNovel other = SampleNovel("2");
    other.file = SampleNovel("1").file;
    EXPECT_FALSE(shelf->Put(other));
    EXPECT_EQ(shelf->OwnerOfFile(other.file), first);
    EXPECT_EQ(shelf->OwnerOfFile("nobody.txt"), std::nullopt);
}

TEST_F(BookshelfTest, EverythingStoredComesBackAfterReopening) {
    ShelfNovel novel = SampleNovel("1", Gbk("乐文"));
    novel.format = BookFormat::kEpub;
    novel.variables = R"({"bid":"42"})";
    ShelfId id = 0;
    const std::chrono::sys_seconds when(std::chrono::seconds(1700000000));
    {
        std::optional<Bookshelf> shelf = OpenShelf(file_);
        ASSERT_TRUE(shelf);
        id = shelf->Put(novel).value_or(0);
        ASSERT_NE(id, 0);
        for (int position = 0; position < 3; ++position) {
            ASSERT_EQ(shelf->RecordChapter(id, SampleChapter(position, 1000 * (position + 1))),
                      true);
        }
        ASSERT_EQ(shelf->SetListedCount(id, 12), true);
        ASSERT_EQ(shelf->SetComplete(id, true), true);
        ASSERT_EQ(shelf->SetUpdated(id, when), true);
        EXPECT_EQ(shelf->Entry(id).value()->novel.variables, novel.variables);
        // What a later page put replaces what the search put.
        novel.variables = R"({"bid":"42","页":"七"})";
        ASSERT_EQ(shelf->SetVariables(id, novel.variables), true);
    }
    std::optional<Bookshelf> shelf = OpenShelf(file_);
    ASSERT_TRUE(shelf);
    const ShelfEntry expected{id, novel, 3, 12, true, 3000, when};
    EXPECT_EQ(shelf->Entry(id), expected);
    EXPECT_EQ(shelf->Find(novel.source, novel.url), expected);
    EXPECT_EQ(shelf->All(), std::vector<ShelfEntry>{expected});
    const std::vector<ShelfChapter> chapters = shelf->Chapters(id).value();
    EXPECT_EQ(chapters, (std::vector<ShelfChapter>{SampleChapter(0, 1000), SampleChapter(1, 2000),
                                                   SampleChapter(2, 3000)}));
}

TEST_F(BookshelfTest, TextIsKeptAsUtf8AndTheFileAsItsBytes) {
    ShelfNovel novel = SampleNovel("1", Gbk("乐文"));
    novel.title = Gbk("九州风云录");
    novel.file = "/书/九州风云录.txt";
    {
        std::optional<Bookshelf> shelf = OpenShelf(file_);
        ASSERT_TRUE(shelf);
        ASSERT_TRUE(shelf->Put(novel));
    }
    SqliteConnection db(file_);
    SqliteStatement query(db,
                          "SELECT typeof(title), title, typeof(source), source, typeof(file), "
                          "file, format FROM novel");
    ASSERT_EQ(query.Step(), StepResult::kRow);
    EXPECT_EQ(query.Bytes(0), "text");
    EXPECT_EQ(query.Bytes(1), "九州风云录");
    EXPECT_EQ(query.Bytes(2), "text");
    EXPECT_EQ(query.Bytes(3), "乐文");
    EXPECT_EQ(query.Bytes(4), "blob");
    EXPECT_EQ(query.Bytes(5), "/书/九州风云录.txt");
    EXPECT_EQ(query.Bytes(6), "TXT");
}

TEST_F(BookshelfTest, ANewEntryStartsEmptyAndNeverUpdated) {
    std::optional<Bookshelf> shelf = OpenShelf(file_);
    ASSERT_TRUE(shelf);
    const ShelfId id = shelf->Put(SampleNovel("1")).value_or(0);
    EXPECT_EQ(shelf->Entry(id), (ShelfEntry{id, SampleNovel("1"), 0, 0, false, 0, std::nullopt}));
    EXPECT_EQ(shelf->Entry(id + 1), std::nullopt);
}

TEST_F(BookshelfTest, PuttingTheSameNovelAgainReplacesItsEntryInItsPlace) {
    std::optional<Bookshelf> shelf = OpenShelf(file_);
    ASSERT_TRUE(shelf);
    const ShelfId first = shelf->Put(SampleNovel("1")).value_or(0);
    ASSERT_EQ(shelf->RecordChapter(first, SampleChapter(0, 10)), true);
    ASSERT_EQ(shelf->SetListedCount(first, 5), true);
    ASSERT_EQ(shelf->SetComplete(first, true), true);
    ASSERT_EQ(shelf->SetUpdated(first, std::chrono::sys_seconds(std::chrono::seconds(5))), true);
    ASSERT_TRUE(shelf->Put(SampleNovel("2")));

    ShelfNovel again = SampleNovel("1");  // same source and URL, everything else new
    again.title = Gbk("新书名");
    again.author = {};
    again.file = "elsewhere/新书名.txt";
    again.format = BookFormat::kUtf8Text;
    EXPECT_EQ(shelf->Put(again), first);

    EXPECT_EQ(shelf->Entry(first), (ShelfEntry{first, again, 0, 0, false, 0, std::nullopt}));
    EXPECT_TRUE(shelf->Chapters(first).value().empty());
    EXPECT_EQ(Titles(shelf->All().value()), (std::vector<Text>{Gbk("新书名"), Gbk("书2")}));
}

TEST_F(BookshelfTest, TheSameAddressOfTheOtherSiteIsAnotherNovel) {
    std::optional<Bookshelf> shelf = OpenShelf(file_);
    ASSERT_TRUE(shelf);
    const ShelfId a = shelf->Put(SampleNovel("1", Gbk("笔趣阁"))).value_or(0);
    ShelfNovel other = SampleNovel("1", Gbk("乐文"));
    other.file = "1-lewen.txt";
    const ShelfId b = shelf->Put(other).value_or(0);
    EXPECT_NE(a, b);
    const std::vector<ShelfEntry> found = shelf->FindByTitle(Gbk("书1")).value();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id, a);
    EXPECT_EQ(found[1].id, b);
    EXPECT_TRUE(shelf->FindByTitle(Gbk("书")).value().empty());  // the whole title, not a part
}

TEST_F(BookshelfTest, TheOrderIsThatOfFirstShelvingAcrossRemovals) {
    std::optional<Bookshelf> shelf = OpenShelf(file_);
    ASSERT_TRUE(shelf);
    std::vector<ShelfId> ids;
    for (const char* name : {"1", "2", "3"}) {
        ids.push_back(shelf->Put(SampleNovel(name)).value_or(0));
    }
    ASSERT_EQ(shelf->Remove(ids[2]), true);  // the last one: its place must not be handed out again
    ASSERT_TRUE(shelf->Put(SampleNovel("4")));
    ASSERT_EQ(shelf->Remove(ids[0]), true);
    ASSERT_TRUE(shelf->Put(SampleNovel("5")));
    ASSERT_TRUE(shelf->Put(SampleNovel("2")));
    EXPECT_EQ(Titles(shelf->All().value()),
              (std::vector<Text>{Gbk("书2"), Gbk("书4"), Gbk("书5")}));
}

TEST_F(BookshelfTest, RemovingNeverTouchesTheFile) {
    const std::filesystem::path book = folder_ / "书1.txt";
    test::WriteBytes(book, "第一章\r\n");
    ShelfNovel novel = SampleNovel("1");
    novel.file = book;
    std::optional<Bookshelf> shelf = OpenShelf(file_);
    ASSERT_TRUE(shelf);
    const ShelfId id = shelf->Put(novel).value_or(0);
    ASSERT_EQ(shelf->RecordChapter(id, SampleChapter(0, 10)), true);
    const ShelfId other = shelf->Put(SampleNovel("2")).value_or(0);

    EXPECT_EQ(shelf->Remove(id), true);
    EXPECT_EQ(test::ReadBytes(book), "第一章\r\n");
    EXPECT_EQ(shelf->Entry(id), std::nullopt);
    EXPECT_TRUE(shelf->Chapters(id).value().empty());
    EXPECT_EQ(Titles(shelf->All().value()), std::vector<Text>{Gbk("书2")});
    EXPECT_EQ(shelf->Entry(other).value()->novel, SampleNovel("2"));

    // What is gone stays gone, and that is no failure of the shelf.
    EXPECT_EQ(shelf->Remove(id), false);
    EXPECT_EQ(shelf->RecordChapter(id, SampleChapter(1, 20)), false);
    EXPECT_EQ(shelf->SetComplete(id, true), false);
    EXPECT_TRUE(shelf->Chapters(id).value().empty());
}

TEST_F(BookshelfTest, RecordingAPositionAgainReplacesItsRow) {
    std::optional<Bookshelf> shelf = OpenShelf(file_);
    ASSERT_TRUE(shelf);
    const ShelfId id = shelf->Put(SampleNovel("1")).value_or(0);
    ASSERT_EQ(shelf->RecordChapter(id, SampleChapter(0, 10)), true);
    ShelfChapter again = SampleChapter(0, 15);
    again.title = Gbk("序章");
    ASSERT_EQ(shelf->RecordChapter(id, again), true);
    const std::vector<ShelfChapter> chapters = shelf->Chapters(id).value();
    ASSERT_EQ(chapters.size(), 1u);
    EXPECT_EQ(chapters[0].title, Gbk("序章"));
    EXPECT_EQ(shelf->Entry(id).value()->committedSize, 15);
}

// The shelf keeps its statements prepared from call to call. One that stopped at its first row
// must not go on holding the snapshot it read, or the shelf would no longer see what other
// processes commit.
TEST_F(BookshelfTest, AReadSeesWhatAnotherConnectionCommittedAfterIt) {
    std::optional<Bookshelf> shelf = OpenShelf(file_);
    std::optional<Bookshelf> other = OpenShelf(file_);
    ASSERT_TRUE(shelf && other);
    const ShelfId id = shelf->Put(SampleNovel("1")).value_or(0);
    EXPECT_EQ(shelf->Committed(id), (CommittedText{0, std::nullopt, ""}));
    ASSERT_EQ(other->RecordChapter(id, SampleChapter(0, 10), 7u), true);
    EXPECT_EQ(shelf->Committed(id), (CommittedText{10, 7u, ""}));
    EXPECT_EQ(shelf->Entry(id).value()->committedSize, 10);
    // A value bound for one call is not left for the next one.
    ASSERT_EQ(shelf->RecordChapter(id, SampleChapter(1, 20)), true);
    EXPECT_EQ(other->Committed(id), (CommittedText{20, std::nullopt, ""}));
}

// Text from the sites goes into the shelf as it is: quotes, SQL, and any GBK bytes.
struct HostileText {
    const char* name;
    Text text;
};

Text EveryNonZeroByte() {
    Text bytes;
    for (int byte = 1; byte < 256; ++byte) {
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

class HostileTextTest : public ::testing::TestWithParam<HostileText> {
  protected:
    test::ScratchFolder folder_;
};

TEST_P(HostileTextTest, IsStoredAndFoundAsItWas) {
    const Text& text = GetParam().text;
    ShelfNovel novel{text, text, text, text, std::filesystem::path(text), BookFormat::kGbkText};
    const ShelfChapter chapter{0, text, text, 42};
    const std::filesystem::path file = folder_ / "bookshelf.sqlite";
    {
        std::optional<Bookshelf> shelf = OpenShelf(file);
        ASSERT_TRUE(shelf);
        const ShelfResult<ShelfId> id = shelf->Put(novel);
        ASSERT_TRUE(id);
        ASSERT_EQ(shelf->RecordChapter(*id, chapter), true);
        ASSERT_TRUE(shelf->Put(SampleNovel("other")));
    }
    std::optional<Bookshelf> shelf = OpenShelf(file);
    ASSERT_TRUE(shelf);
    const std::vector<ShelfEntry> found = shelf->FindByTitle(text).value();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].novel, novel);
    EXPECT_EQ(found[0].novel.file.native(), text);
    EXPECT_EQ(shelf->Find(text, text), found[0]);
    const std::vector<ShelfChapter> chapters = shelf->Chapters(found[0].id).value();
    EXPECT_EQ(chapters, std::vector<ShelfChapter>{chapter});
    EXPECT_EQ(shelf->All().value().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HostileTextTest,
    ::testing::Values(HostileText{"Quotes", "it's \"quoted\" `back` \\ %"},
                      HostileText{"Sql", "x'); DROP TABLE novel; --"},
                      HostileText{"Chinese", Gbk("斗破苍穹·第一卷「陨落的天才」")},
                      HostileText{"EveryByte", EveryNonZeroByte()},
                      HostileText{"LoneLeadByte", Gbk("天") + "\x81"},
                      HostileText{"UnmappedPair", "\xff\xff\x80\x80"},
                      HostileText{"Lines", "a\r\nb\tc\n"}),
    [](const ::testing::TestParamInfo<HostileText>& info) { return info.param.name; });

}  // namespace
}  // namespace vazoz
