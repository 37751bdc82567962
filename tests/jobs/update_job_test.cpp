// The update against the stand-in: the chapters a book lacks, and nothing else, are fetched and
// appended, so that the book equals a clean download of the novel as it is now.
#include <gtest/gtest.h>

#include <algorithm>

#include "net/encoding.h"
#include "settings/paths.h"
#include "shelf/bookshelf.h"
#include "shelf/sqlite_connection.h"
#include "shelf/sqlite_statement.h"
#include "tests/jobs/update_fixture.h"

namespace vazoz {
namespace {

using test::FixedStamp;
using test::NovelEndLine;
using test::RecordingSink;
using test::UpdateFixture;
using test::UpdatingLine;
using testsites::NovelInfo;
using testsites::Site;

const NovelInfo& FirstOrdinary(testsites::StandIn& sites, Site site) {
    return *std::find_if(sites.Novels().begin(), sites.Novels().end(),
                         [&](const NovelInfo& n) { return !n.hardCase && n.site == site; });
}

// The text book a clean download of the novel, as the stand-in lists it now, writes.
std::string CleanBook(testsites::StandIn& sites, const NovelInfo& novel, BookFormat format) {
    const Text gbk = sites.DownloadedFile(novel);
    return format == BookFormat::kUtf8Text ? test::IconvToUtf8(gbk) : gbk;
}

// A time long before any test runs, put on the shelf as the novel's last update.
constexpr std::chrono::sys_seconds kLongAgo{std::chrono::seconds(946655999)};

void MarkUpdatedLongAgo(ShelfId novel) {
    ShelfResult<Bookshelf> opening = Bookshelf::Open(DefaultShelfFile());
    ASSERT_TRUE(opening);
    ASSERT_EQ(opening->SetUpdated(novel, kLongAgo), true);
}

Text AddedLine(const Text& title, int added) {
    return FixedStamp() + Gbk("《") + title + Gbk("》更新完成：新增 ") + IntToText(added) +
           Gbk(" 章\r\n");
}

struct GrowCase {
    const char* name;
    Site site;
    BookFormat format;
};

class GrownNovel : public testing::TestWithParam<GrowCase> {};

TEST_P(GrownNovel, OnlyTheNewChaptersAreFetchedAndTheBookEqualsACleanDownload) {
    UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = FirstOrdinary(sites, GetParam().site);
    const BookFormat format = GetParam().format;
    const ShelfId id = fixture.Download(novel, format);
    ASSERT_NE(id, 0);
    const int before = novel.chapterCount;
    sites.AddChapters(novel, 3);
    sites.ClearRequests();
    MarkUpdatedLongAgo(id);

    RecordingSink sink;
    EXPECT_EQ(fixture.Update(id, sink, format), 1);

    std::vector<Text> expected{test::PathOf(novel.url)};
    for (int n = before + 1; n <= before + 3; ++n) {
        expected.push_back(test::PathOf(sites.Chapter(novel, n).url));
    }
    EXPECT_EQ(fixture.RequestPaths(), expected);
    EXPECT_EQ(test::ReadBytes(fixture.BookOf(novel, format)), CleanBook(sites, novel, format));
    EXPECT_EQ(sink.Log(), UpdatingLine(novel.title) +
                              NovelEndLine(novel.title, "更新完成：新增 3 章") + test::TotalLine());
    const ShelfEntry entry = fixture.EntryOf(id);
    EXPECT_EQ(entry.chaptersWritten, before + 3);
    EXPECT_EQ(entry.listedCount, before + 3);
    EXPECT_TRUE(entry.complete);
    EXPECT_GT(entry.updated, kLongAgo);
    EXPECT_EQ(static_cast<std::uintmax_t>(entry.committedSize),
              std::filesystem::file_size(fixture.BookOf(novel, format)));
}

INSTANTIATE_TEST_SUITE_P(SitesAndFormats, GrownNovel,
                         testing::Values(GrowCase{"SiteA", Site::A, BookFormat::kGbkText},
                                         GrowCase{"SiteB", Site::B, BookFormat::kGbkText},
                                         GrowCase{"SiteAUtf8", Site::A, BookFormat::kUtf8Text},
                                         GrowCase{"SiteBUtf8", Site::B, BookFormat::kUtf8Text}),
                         [](const testing::TestParamInfo<GrowCase>& info) {
                             return info.param.name;
                         });

TEST(UpdateJob, ANovelWithoutNewChaptersIsAlreadyUpToDate) {
    UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = FirstOrdinary(sites, Site::B);
    const ShelfId id = fixture.Download(novel);
    const std::string book = fixture.FileBytes(novel.title);
    sites.ClearRequests();
    MarkUpdatedLongAgo(id);
    // A book that is not opened for writing keeps its time.
    const std::filesystem::path file = fixture.FileOf(novel.title);
    const auto written = std::filesystem::last_write_time(file) - std::chrono::hours(24);
    std::filesystem::last_write_time(file, written);

    RecordingSink sink;
    EXPECT_EQ(fixture.Update(id, sink), 1);
    EXPECT_EQ(fixture.RequestPaths(), std::vector<Text>{test::PathOf(novel.url)});
    EXPECT_EQ(fixture.FileBytes(novel.title), book);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    EXPECT_EQ(sink.Log(), UpdatingLine(novel.title) + NovelEndLine(novel.title, "已是最新") +
                              test::TotalLine());
    // Nothing changed: the shelf keeps the time of the last update that did change the book.
    EXPECT_EQ(fixture.EntryOf(id).updated, kLongAgo);
}

// The site dropped chapter 2 and put a new chapter in its place: the new one is appended, the
// chapters written stay as they are.
TEST(UpdateJob, ARenumberedListAppendsEveryListedChapterNotWritten) {
    UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = FirstOrdinary(sites, Site::A);
    const ShelfId id = fixture.Download(novel);
    const std::string book = fixture.FileBytes(novel.title);
    const int count = novel.chapterCount;
    sites.AddChapters(novel, 2);
    std::vector<int> numbers{1, count + 1};
    for (int n = 3; n <= count; ++n) {
        numbers.push_back(n);
    }
    numbers.push_back(count + 2);
    sites.ListChapters(novel, numbers);
    sites.ClearRequests();

    RecordingSink sink;
    EXPECT_EQ(fixture.Update(id, sink), 1);
    const testsites::ChapterInfo inserted = sites.Chapter(novel, 2);
    const testsites::ChapterInfo last = sites.Chapter(novel, novel.chapterCount);
    EXPECT_EQ(fixture.RequestPaths(),
              (std::vector<Text>{test::PathOf(novel.url), test::PathOf(inserted.url),
                                 test::PathOf(last.url)}));
    EXPECT_EQ(fixture.FileBytes(novel.title), book + inserted.record + last.record);
    EXPECT_EQ(sink.Log(), UpdatingLine(novel.title) + NovelEndLine(novel.title, "目录有变动") +
                              NovelEndLine(novel.title, "更新完成：新增 2 章") + test::TotalLine());
}

struct ChangeCase {
    const char* name;
    // Changes the book; `next` is the record the update appends first.
    void (*change)(const std::filesystem::path& file, const std::string& next);
    bool changed;  // false: the file only has what a crash leaves, and is cut back
};

class ChangedFile : public testing::TestWithParam<ChangeCase> {};

// A changed book is downloaded again, and the file as it was is kept beside it as "<name>.bak".
TEST_P(ChangedFile, IsDownloadedAgainOrCutBackToTheCommittedSize) {
    UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = FirstOrdinary(sites, Site::B);
    const ShelfId id = fixture.Download(novel);
    sites.AddChapters(novel, 1);
    const std::filesystem::path file = fixture.FileOf(novel.title);
    GetParam().change(file, sites.Chapter(novel, novel.chapterCount).record);
    const bool existed = std::filesystem::exists(file);
    const std::string changed = test::ReadBytes(file);
    sites.ClearRequests();

    RecordingSink sink;
    EXPECT_EQ(fixture.Update(id, sink), 1);
    EXPECT_TRUE(fixture.FileBytes(novel.title) == sites.DownloadedFile(novel));
    const std::vector<Text> all = fixture.NovelPaths(novel);
    Text log = UpdatingLine(novel.title);
    std::filesystem::path backup = file;
    backup += ".bak";
    if (GetParam().changed) {
        EXPECT_EQ(fixture.RequestPaths(), all);
        log += NovelEndLine(novel.title, "文件已变动，重新下载") +
               AddedLine(novel.title, novel.chapterCount);
    } else {
        EXPECT_EQ(fixture.RequestPaths(), (std::vector<Text>{all.front(), all.back()}));
        log += AddedLine(novel.title, 1);
    }
    EXPECT_EQ(sink.Log(), log + test::TotalLine());
    EXPECT_EQ(fixture.EntryOf(id).chaptersWritten, novel.chapterCount);
    if (GetParam().changed && existed) {
        EXPECT_TRUE(test::ReadBytes(backup) == changed);
    } else {
        EXPECT_FALSE(std::filesystem::exists(backup));
    }
}

void Remove(const std::filesystem::path& file, const std::string&) {
    std::filesystem::remove(file);
}
void CutShort(const std::filesystem::path& file, const std::string&) {
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 10);
}
void EditByteAt(const std::filesystem::path& file, std::size_t fromEnd) {
    std::string bytes = test::ReadBytes(file);
    bytes[bytes.size() - fromEnd] = 'x';
    test::WriteBytes(file, bytes);
}
void EditLastByte(const std::filesystem::path& file, const std::string&) {
    EditByteAt(file, 3);
}
void EditFirstByteOfTheLastChapter(const std::filesystem::path& file, const std::string&) {
    EditByteAt(file, 40);
}
void EditTheMiddle(const std::filesystem::path& file, const std::string&) {
    EditByteAt(file, std::filesystem::file_size(file) / 2);
}
void AddNotes(const std::filesystem::path& file, const std::string&) {
    test::WriteBytes(file, test::ReadBytes(file) + Gbk("\r\n读后感：第三章最好看。\r\n"));
}
void AddHalfRecord(const std::filesystem::path& file, const std::string& next) {
    test::WriteBytes(file, test::ReadBytes(file) + next.substr(0, next.size() / 2));
}
void AddPartOfTheTitle(const std::filesystem::path& file, const std::string& next) {
    test::WriteBytes(file, test::ReadBytes(file) + next.substr(0, 3));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedFile,
    testing::Values(ChangeCase{"Removed", Remove, true}, ChangeCase{"CutShort", CutShort, true},
                    ChangeCase{"LastBytesEdited", EditLastByte, true},
                    ChangeCase{"LastChapterEdited", EditFirstByteOfTheLastChapter, true},
                    ChangeCase{"MiddleEdited", EditTheMiddle, true},
                    ChangeCase{"NotesAdded", AddNotes, true},
                    ChangeCase{"HalfRecordAfterTheCommit", AddHalfRecord, false},
                    ChangeCase{"PartOfATitleAfterTheCommit", AddPartOfTheTitle, false}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// Where the changed book cannot be kept aside, it is not destroyed either.
TEST(UpdateJob, AChangedBookThatCannotBeKeptAsideIsLeftAsItIs) {
    UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = FirstOrdinary(sites, Site::B);
    const ShelfId id = fixture.Download(novel);
    const std::filesystem::path file = fixture.FileOf(novel.title);
    AddNotes(file, {});
    const std::string changed = test::ReadBytes(file);
    std::filesystem::path backup = file;
    backup += ".bak";
    std::filesystem::create_directories(backup / "full");

    RecordingSink sink;
    EXPECT_EQ(fixture.Update(id, sink), 0);
    EXPECT_EQ(sink.Log(), UpdatingLine(novel.title) +
                              NovelEndLine(novel.title, "文件已变动，重新下载") + FixedStamp() +
                              Gbk("无法写入文件：") + FromFsPath(backup) +
                              Gbk("（已有同名的文件夹）\r\n") + test::TotalLine());
    EXPECT_TRUE(test::ReadBytes(file) == changed);
    EXPECT_EQ(fixture.EntryOf(id).chaptersWritten, novel.chapterCount);
}

// An entry that a shelf of the previous version committed has no hash, only the file's last
// bytes: the book is still continued, and from then on it has its hash.
TEST(UpdateJob, AnEntryOfAnOlderShelfIsContinuedAndGetsItsHash) {
    UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = FirstOrdinary(sites, Site::A);
    const ShelfId id = fixture.Download(novel);
    const std::string book = fixture.FileBytes(novel.title);
    {
        SqliteConnection db(DefaultShelfFile());
        SqliteStatement older(db,
                              "UPDATE novel SET committed_hash = NULL, committed_tail = ?2 "
                              "WHERE id = ?1");
        older.BindInteger(1, id);
        older.BindBlob(2, std::string_view(book).substr(book.size() - 64));
        ASSERT_TRUE(older.Run());
    }
    sites.AddChapters(novel, 2);

    RecordingSink sink;
    EXPECT_EQ(fixture.Update(id, sink), 1);
    EXPECT_EQ(sink.Log(),
              UpdatingLine(novel.title) + AddedLine(novel.title, 2) + test::TotalLine());
    const std::string updated = fixture.FileBytes(novel.title);
    EXPECT_TRUE(updated == sites.DownloadedFile(novel));
    ShelfResult<Bookshelf> opening = Bookshelf::Open(DefaultShelfFile());
    ASSERT_TRUE(opening);
    EXPECT_EQ(opening->Committed(id),
              (CommittedText{updated.size(), ExtendTextHash(kEmptyTextHash, updated), ""}));
}

// Novels of one title, each downloaded into its own file, are each up to date afterwards: no
// update downloads one of them again because the other one's download took its file. The log
// tells them apart by their sources.
TEST(UpdateJob, NovelsOfOneTitleStayUpToDate) {
    UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const std::vector<const NovelInfo*> novels =
        sites.NovelsTitled(sites.Novel(testsites::HardCase::OnBothSites).title);
    ASSERT_EQ(novels.size(), 3u);
    std::vector<ShelfId> ids;
    for (const NovelInfo* novel : novels) {
        ids.push_back(fixture.Download(*novel));
    }
    sites.ClearRequests();

    RecordingSink sink;
    EXPECT_EQ(UpdateJob(DefaultShelfFile(), ids, sink, fixture.Environment()), 3);
    Text log;
    std::vector<Text> lists;
    for (const NovelInfo* novel : novels) {
        const Text named = Gbk("《") + novel->title + Gbk("》（") + novel->source + Gbk("）");
        log += FixedStamp() + Gbk("正在更新：") + named + "\r\n" + FixedStamp() + named +
               Gbk("已是最新\r\n");
        lists.push_back(test::PathOf(novel->url));
    }
    EXPECT_EQ(sink.Log(), log + test::TotalLine());
    // The lists only, fetched side by side in any order.
    std::vector<Text> requested = fixture.RequestPaths();
    std::sort(requested.begin(), requested.end());
    std::sort(lists.begin(), lists.end());
    EXPECT_EQ(requested, lists);
}

TEST(UpdateJob, AFailedListLeavesTheBookAlone) {
    UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = FirstOrdinary(sites, Site::A);
    const ShelfId id = fixture.Download(novel);
    sites.AddChapters(novel, 2);
    const std::string book = fixture.FileBytes(novel.title);
    sites.SetFault(test::PathOf(novel.url), testsites::Fault::Status(503, ""));

    RecordingSink sink;
    EXPECT_EQ(fixture.Update(id, sink), 0);
    EXPECT_EQ(fixture.FileBytes(novel.title), book);
    EXPECT_EQ(sink.Log(), UpdatingLine(novel.title) +
                              NovelEndLine(novel.title, "下载失败：目录页（服务器错误 503）") +
                              test::TotalLine());
}

TEST(UpdateJob, CheckingFetchesTheListsOnlyAndCountsTheNewChapters) {
    UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = FirstOrdinary(sites, Site::B);
    const ShelfId id = fixture.Download(novel);
    const std::string book = fixture.FileBytes(novel.title);
    sites.AddChapters(novel, 3);
    sites.ClearRequests();

    const std::vector<UpdateCheck> checks =
        CheckForUpdates(DefaultShelfFile(), {id}, fixture.Environment());
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_TRUE(checks[0].listArrived);
    EXPECT_EQ(checks[0].written, novel.chapterCount - 3);
    EXPECT_EQ(checks[0].listed, novel.chapterCount);
    EXPECT_EQ(checks[0].newChapters, 3);
    EXPECT_EQ(fixture.RequestPaths(), std::vector<Text>{test::PathOf(novel.url)});
    EXPECT_EQ(fixture.FileBytes(novel.title), book);
    EXPECT_EQ(fixture.EntryOf(id).listedCount, novel.chapterCount);
}

// A shelf that is no SQLite file is reported once and left as it was; the book is written.
TEST(UpdateJob, ACorruptShelfIsReportedAndTheDownloadStillWorks) {
    UpdateFixture fixture;
    const std::filesystem::path shelf = DefaultShelfFile();
    const std::string garbage(4096, '\x5a');
    test::WriteBytes(shelf, garbage);
    auto& sites = fixture.Sites();
    const NovelInfo& novel = FirstOrdinary(sites, Site::A);
    RecordingSink sink;
    EXPECT_EQ(fixture.Download(novel, BookFormat::kGbkText, &sink), 0);

    EXPECT_EQ(fixture.FileBytes(novel.title), sites.DownloadedFile(novel));
    EXPECT_EQ(test::ReadBytes(shelf), garbage);
    const Text problem =
        Gbk("书架文件无法读取：") + FromFsPath(shelf) + Gbk("（不是书架文件）\r\n");
    EXPECT_EQ(sink.Log(), FixedStamp() + Gbk("正在下载：《") + novel.title + Gbk("》\r\n") +
                              problem + NovelEndLine(novel.title, "下载完成") + test::TotalLine());
}

TEST(DownloadFormat, AnUnknownSettingFallsBackToTheTextFileWithALine) {
    UpdateFixture fixture;
    fixture.SetSetting(FormatKey(), "PDF");
    auto& sites = fixture.Sites();
    const NovelInfo& novel = FirstOrdinary(sites, Site::B);
    const int row = fixture.AddNovel(novel);
    RecordingSink sink;
    EXPECT_EQ(DownloadJob(fixture.Table(), {row, row}, sink, fixture.Environment()), 1);
    EXPECT_EQ(fixture.FileBytes(novel.title), sites.DownloadedFile(novel));
    EXPECT_EQ(sink.Log(), FixedStamp() + Gbk("输出格式无效：PDF，按 TXT 保存\r\n") + FixedStamp() +
                              Gbk("正在下载：《") + novel.title + Gbk("》\r\n") +
                              NovelEndLine(novel.title, "下载完成") + test::TotalLine());
}

TEST(DownloadFormat, TheSettingChoosesTheFormat) {
    const struct {
        const char* value;
        BookFormat format;
    } cases[] = {{"", BookFormat::kGbkText},
                 {"TXT", BookFormat::kGbkText},
                 {"utf8", BookFormat::kUtf8Text},
                 {"UTF8", BookFormat::kUtf8Text}};
    for (const auto& c : cases) {
        UpdateFixture fixture;
        fixture.SetSetting(FormatKey(), c.value);
        auto& sites = fixture.Sites();
        const NovelInfo& novel = FirstOrdinary(sites, Site::A);
        const int row = fixture.AddNovel(novel);
        RecordingSink sink;
        EXPECT_EQ(DownloadJob(fixture.Table(), {row, row}, sink, fixture.Environment()), 1)
            << c.value;
        EXPECT_EQ(fixture.FileBytes(novel.title), CleanBook(sites, novel, c.format)) << c.value;
        ShelfResult<Bookshelf> opening = Bookshelf::Open(DefaultShelfFile());
        ASSERT_TRUE(opening);
        EXPECT_EQ(opening->Find(novel.source, novel.url).value()->novel.format, c.format)
            << c.value;
    }
}

}  // namespace
}  // namespace vazoz
