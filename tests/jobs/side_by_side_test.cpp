// Several novels of a job at once: what they leave (books, shelf rows, the log) is what one novel
// after the other leaves; a stop ends each of them at its last complete chapter; a host's
// Retry-After holds back the whole job's requests to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "net/encoding.h"
#include "settings/paths.h"
#include "shelf/sqlite_connection.h"
#include "shelf/sqlite_statement.h"
#include "tests/book/book_samples.h"
#include "tests/jobs/update_fixture.h"
#include "tests/support/eventually.h"

namespace vazoz::test {
namespace {

using testsites::NovelInfo;

// Everything a job leaves that a user or a later job can see, with the fixture's own folder and
// the stand-in's port taken out, and the times of the shelf reduced to whether they are set.
struct Outcome {
    std::vector<Text> downloadEvents;
    std::vector<Text> updateEvents;
    std::map<std::string, std::string> books;  // by file name
    std::vector<std::string> shelfRows;
};

// The most requests the stand-in answered at once during the last job of DownloadAndUpdate.
int mostAtOnce = 0;

std::string Replaced(std::string text, const std::string& what, const std::string& by) {
    for (std::size_t at = 0; !what.empty() && (at = text.find(what, at)) != std::string::npos;) {
        text.replace(at, what.size(), by);
        at += by.size();
    }
    return text;
}

// Every "urn:uuid:<36 characters>" as "urn:uuid:UUID".
std::string WithoutUuids(std::string text) {
    constexpr std::string_view kUrn = "urn:uuid:";
    constexpr std::size_t kUuidLength = 36;
    for (std::size_t at = 0; (at = text.find(kUrn, at)) != std::string::npos;) {
        at += kUrn.size();
        text.replace(at, std::min(kUuidLength, text.size() - at), "UUID");
    }
    return text;
}

std::vector<std::string> ShelfRows(const UpdateFixture& fixture, testsites::StandIn& sites) {
    const struct {
        const char* sql;
        int columns;
    } tables[] = {
        {"SELECT id, shelved, source, url, title, author, file, format, committed_size, "
         "listed_count, complete, updated IS NULL, committed_tail, committed_hash FROM novel "
         "ORDER BY id",
         14},
        {"SELECT novel, position, url, title, file_size FROM chapter ORDER BY novel, position", 5},
        {"SELECT novel, position, title, body FROM spooled_chapter ORDER BY novel, position", 4},
    };
    std::vector<std::string> rows;
    SqliteConnection db(DefaultShelfFile());
    for (const auto& table : tables) {
        SqliteStatement select(db, table.sql);
        while (select.Step() == StepResult::kRow) {
            std::string row;
            for (int column = 0; column < table.columns; ++column) {
                row += select.Kind(column) == ColumnKind::kNull ? std::string("NULL")
                                                                : std::string(select.Bytes(column));
                row += '|';
            }
            row = Replaced(row, fixture.Home().string(), "HOME");
            rows.push_back(Replaced(row, sites.Host(), "HOST"));
        }
    }
    return rows;
}

std::vector<Text> Neutral(std::vector<Text> events, UpdateFixture& fixture) {
    for (Text& event : events) {
        event = Replaced(Replaced(event, fixture.DownloadsText(), "DOWNLOADS"),
                         fixture.Sites().Host(), "HOST");
    }
    return events;
}

// Downloads every novel of the stand-in (one of them twice), then updates them all after
// their sites grew, renumbered or broke a list, with `connections` to the stand-in.
Outcome DownloadAndUpdate(int connections, BookFormat format) {
    testsites::StandInOptions options;
    options.novels = 6;
    options.chapters = 6;
    options.rtt = std::chrono::milliseconds(3);  // so that the novels at once meet at the site
    UpdateFixture fixture(options);
    auto& sites = fixture.Sites();
    fixture.SetSetting(ShowChaptersKey(), Gbk("真"));
    fixture.SetSetting(ParallelChaptersKey(), "2");
    fixture.SetSetting(ConnectionsPerHostKey(), IntToText(connections));
    fixture.SetSetting(RetryWaitKey(), "0");
    fixture.SetSetting(FormatKey(), Text(BookFormatSettingName(format)));
    const std::vector<NovelInfo>& novels = sites.Novels();
    for (const NovelInfo& novel : novels) {
        fixture.AddNovel(novel);
    }
    fixture.AddNovel(novels[1]);
    Outcome outcome;
    RecordingSink download;
    DownloadJob(fixture.Table(), {1, static_cast<int>(novels.size()) + 1}, download,
                fixture.Environment());
    outcome.downloadEvents = Neutral(download.Events(), fixture);

    for (std::size_t i = 0; i < novels.size(); i += 2) {
        sites.AddChapters(novels[i], 3);
    }
    sites.ListChapters(novels[3], {2, 1, 3, 4, 5, 6});
    sites.SetFault(PathOf(novels[5].url), testsites::Fault::Reset());
    std::vector<ShelfId> ids;
    {
        SqliteConnection db(DefaultShelfFile());
        SqliteStatement select(db, "SELECT id FROM novel ORDER BY title, id");
        while (select.Step() == StepResult::kRow) {
            ids.push_back(select.Integer(0));
        }
    }
    RecordingSink update;
    sites.ClearRequests();
    UpdateJob(DefaultShelfFile(), ids, update, fixture.Environment());
    mostAtOnce = sites.MostRequestsAtOnce();
    outcome.updateEvents = Neutral(update.Events(), fixture);

    for (const auto& entry : std::filesystem::directory_iterator(fixture.Downloads())) {
        std::string& book = outcome.books[entry.path().filename().string()];
        if (format != BookFormat::kEpub) {
            book = ReadBytes(entry.path());
            continue;
        }
        // An EPUB names the novel's address, the identifier made from it, and the time it was
        // written.
        for (const auto& [name, bytes] : BookContents(entry.path())) {
            book += name + '\n' + WithoutUuids(Replaced(bytes, sites.Host(), "HOST")) + '\n';
        }
    }
    outcome.shelfRows = ShelfRows(fixture, sites);
    return outcome;
}

struct FormatCase {
    const char* name;
    BookFormat format;
};

class SideBySideBooks : public testing::TestWithParam<FormatCase> {};

TEST_P(SideBySideBooks, NovelsAtOnceLeaveWhatOneAfterTheOtherLeaves) {
    const Outcome alone = DownloadAndUpdate(1, GetParam().format);
    EXPECT_EQ(mostAtOnce, 1);
    const Outcome atOnce = DownloadAndUpdate(4, GetParam().format);
    EXPECT_GT(mostAtOnce, 1) << "the novels were updated side by side";
    EXPECT_LE(mostAtOnce, 4);
    ASSERT_GT(alone.books.size(), 10u);
    EXPECT_EQ(atOnce.downloadEvents, alone.downloadEvents);
    EXPECT_EQ(atOnce.updateEvents, alone.updateEvents);
    EXPECT_TRUE(atOnce.books == alone.books);
    EXPECT_EQ(atOnce.shelfRows, alone.shelfRows);
}

INSTANTIATE_TEST_SUITE_P(Formats, SideBySideBooks,
                         testing::Values(FormatCase{"Text", BookFormat::kGbkText},
                                         FormatCase{"Epub", BookFormat::kEpub}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first `count` novels whose titles no other novel has, so each has a file of its title.
std::vector<const NovelInfo*> TitledAlone(const testsites::StandIn& sites, std::size_t count) {
    std::vector<const NovelInfo*> novels;
    for (const NovelInfo& novel : sites.Novels()) {
        if (!novel.hardCase && sites.NovelsTitled(novel.title).size() == 1 &&
            novels.size() < count) {
            novels.push_back(&novel);
        }
    }
    return novels;
}

bool Requested(const testsites::StandIn& sites, const Text& path) {
    for (const testsites::LoggedRequest& request : sites.Requests()) {
        if (request.Path() == path) {
            return true;
        }
    }
    return false;
}

// Waits (for a while) until the stand-in has been asked for every one of `paths`.
bool AwaitRequests(const testsites::StandIn& sites, const std::vector<Text>& paths) {
    return test::Eventually([&] {
        return std::all_of(paths.begin(), paths.end(),
                           [&](const Text& path) { return Requested(sites, path); });
    });
}

std::vector<ShelfId> ShelvedIds() {
    std::vector<ShelfId> ids;
    SqliteConnection db(DefaultShelfFile());
    SqliteStatement select(db, "SELECT id FROM novel ORDER BY shelved");
    while (select.Step() == StepResult::kRow) {
        ids.push_back(select.Integer(0));
    }
    return ids;
}

// A stop while three novels are in flight ends each at its last complete chapter; the log says
// only how far the earliest got, as a job of one novel at a time would; an update then finishes
// them all.
TEST(SideBySide, AStopEndsEveryNovelInFlightAtItsLastCompleteChapter) {
    UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const std::vector<const NovelInfo*> novels = TitledAlone(sites, 3);
    fixture.SetSetting(ShowChaptersKey(), Gbk("真"));
    // The first two stall in a chapter, the first one's third, the second one's second.
    const std::vector<Text> stalled = {PathOf(sites.Chapter(*novels[0], 3).url),
                                       PathOf(sites.Chapter(*novels[1], 2).url)};
    for (const Text& path : stalled) {
        sites.SetFault(path, testsites::Fault::Stall(std::chrono::seconds(30)));
    }
    for (const NovelInfo* novel : novels) {
        fixture.AddNovel(*novel);
    }
    StopSource stop;
    RecordingSink sink;
    sink.watched = stop.get_token();
    std::thread worker([&] {
        DownloadJob(fixture.Table(), {1, 3}, sink, fixture.Environment(), stop.get_token());
    });
    const std::vector<Text> third = fixture.NovelPaths(*novels[2]);
    std::vector<Text> awaited = stalled;
    awaited.push_back(third.back());
    ASSERT_TRUE(AwaitRequests(sites, awaited));
    const std::vector<testsites::ChapterInfo> first = sites.Chapters(*novels[0]);
    const auto booksSoFar = [&] {
        return fixture.FileBytes(novels[0]->title) == first[0].record + first[1].record &&
               fixture.FileBytes(novels[1]->title) == sites.Chapter(*novels[1], 1).record &&
               fixture.FileBytes(novels[2]->title) == sites.DownloadedFile(*novels[2]);
    };
    // Every chapter before a stalled one is in its book, and the third novel is whole.
    EXPECT_TRUE(test::Eventually(booksSoFar));
    const auto stoppedAt = std::chrono::steady_clock::now();
    stop.request_stop();
    worker.join();

    EXPECT_LT(std::chrono::steady_clock::now() - stoppedAt, std::chrono::seconds(3));
    EXPECT_TRUE(booksSoFar());
    const auto chapterLine = [](const Text& title) {
        return Gbk("章节：") + title + Gbk(" 下载完成\r\n");
    };
    EXPECT_EQ(sink.Log(), FixedStamp() + Gbk("正在下载：《") + novels[0]->title + Gbk("》\r\n") +
                              chapterLine(first[0].title) + chapterLine(first[1].title));
    EXPECT_EQ(sink.LogAtStop(), FixedStamp() + Gbk("《") + novels[0]->title +
                                    Gbk("》已停止：已保存 2/") +
                                    IntToText(static_cast<int>(first.size())) + Gbk(" 章\r\n"));
    EXPECT_EQ(sink.LateCalls(), 0);

    sites.ClearFaults();
    RecordingSink update;
    EXPECT_EQ(UpdateJob(DefaultShelfFile(), ShelvedIds(), update, fixture.Environment()), 3)
        << update.Log();
    for (const NovelInfo* novel : novels) {
        EXPECT_TRUE(fixture.FileBytes(novel->title) == sites.DownloadedFile(*novel))
            << novel->title;
    }
}

// A 429 with "Retry-After" for one novel's chapter holds back the other novel's requests to
// the same site too, until the time is up; then both come out whole.
TEST(SideBySide, ARetryAfterHoldsBackTheWholeJobAtThatSite) {
    UpdateFixture fixture;
    auto& sites = fixture.Sites();
    const std::vector<const NovelInfo*> two = TitledAlone(sites, 2);
    const NovelInfo& asked = *two[0];
    const NovelInfo& other = *two[1];
    const Text refused = PathOf(sites.Chapter(asked, 2).url);
    sites.SetFault(refused,
                   testsites::Fault::Status(429, "slow down").WithRetryAfter(1).FirstRequests(1));
    // The other novel is slow enough to be still at its chapters when the 429 comes.
    for (const testsites::ChapterInfo& chapter : sites.Chapters(other)) {
        sites.SetFault(PathOf(chapter.url), testsites::Fault::Delay(std::chrono::milliseconds(20)));
    }
    fixture.AddNovel(asked);
    fixture.AddNovel(other);
    int whole = 0;
    std::thread worker([&] {
        RecordingSink sink;
        whole = DownloadJob(fixture.Table(), {1, 2}, sink, fixture.Environment());
    });
    ASSERT_TRUE(AwaitRequests(sites, {refused}));
    const std::size_t atRefusal = sites.Requests().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The other novel's request in flight at that moment may still have been logged.
    EXPECT_LE(sites.Requests().size(), atRefusal + 1) << "no request during the hold";
    worker.join();
    EXPECT_EQ(whole, 2);
    EXPECT_TRUE(fixture.FileBytes(asked.title) == sites.DownloadedFile(asked));
    EXPECT_TRUE(fixture.FileBytes(other.title) == sites.DownloadedFile(other));
}

}  // namespace
}  // namespace vazoz::test
