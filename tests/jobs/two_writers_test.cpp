// Two processes that would write one novel at once: a download and an update of it, two
// downloads, two updates of the whole shelf. The one that comes second leaves the novel to the
// first, says so, and touches neither its book nor its shelf entry (nor asks the site for it);
// the first, killed in the middle, is then continued by an update into the book that one clean
// download writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <thread>

#include "net/encoding.h"
#include "settings/paths.h"
#include "tests/book/book_samples.h"
#include "tests/jobs/update_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/clock_free_log.h"
#include "tests/support/eventually.h"
#include "tests/support/pause_after_write.h"

namespace vazoz {
namespace {

using testsites::NovelInfo;

enum class Writer { kDownload, kUpdateOne, kUpdateAll };

struct TwoWritersCase {
    const char* name;
    BookFormat format;
    Writer first;  // stays inside the novel until it is killed
    Writer second;
};

void PrintTo(const TwoWritersCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr int kAddedChapters = 3;

std::string U(const Text& gbk) {
    return GbkToUtf8(gbk);
}

std::vector<std::string> Arguments(Writer writer, const NovelInfo& novel) {
    switch (writer) {
        case Writer::kDownload:
            return {"download", U(novel.source), U(novel.url), U(novel.title)};
        case Writer::kUpdateOne:
            return {"update", U(novel.title)};
        case Writer::kUpdateAll:
            // One novel at a time: a first update paused in the novel has not begun the other.
            return {"update", "--all", "--connections", "1"};
    }
    return {};
}

bool Requested(testsites::StandIn& sites, const Text& path) {
    for (const testsites::LoggedRequest& request : sites.Requests()) {
        if (request.Path() == path) {
            return true;
        }
    }
    return false;
}

class TwoWriters : public testing::TestWithParam<TwoWritersCase> {};

TEST_P(TwoWriters, TheSecondLeavesTheNovelToTheFirst) {
    const TwoWritersCase& c = GetParam();
    test::UpdateFixture fixture;
    fixture.SetSetting(FormatKey(), Text(BookFormatSettingName(c.format)));
    auto& sites = fixture.Sites();
    const NovelInfo& novel = sites.Novels().back();
    const NovelInfo& other = sites.Novels().front();
    // An update has chapters to append to novels that are on the shelf already; the novel
    // comes first on it, so a first update of the whole shelf stays in it.
    const bool updateFirst = c.first != Writer::kDownload;
    if (updateFirst) {
        ASSERT_NE(fixture.Download(novel, c.format), 0);
        ASSERT_NE(fixture.Download(other, c.format), 0);
        sites.AddChapters(novel, kAddedChapters);
        sites.AddChapters(other, kAddedChapters);
    }
    const int pausedAt = updateFirst ? novel.chapterCount - kAddedChapters : 2;
    const std::vector<std::string> home{"HOME=" + fixture.Home().string(),
                                        "XDG_CONFIG_HOME=" + (fixture.Home() / ".config").string()};
    std::vector<std::string> pausing = home;
    pausing.push_back("VAZOZ_TEST_PAUSE_AFTER_WRITE=" + std::to_string(pausedAt));

    test::ChildProcess first(VAZOZ_CLI_PROGRAM, Arguments(c.first, novel), pausing);
    // The first waits inside the novel once the chapter's record is in the book.
    ASSERT_TRUE(first.WaitForOutput(
        [](const std::string& err) { return err.find(kPausedNote) != std::string::npos; },
        test::Stretched(test::kPatience), test::ChildProcess::Stream::kErr));

    sites.ClearRequests();
    const std::optional<test::ChildExit> second =
        test::RunChild(VAZOZ_CLI_PROGRAM, Arguments(c.second, novel), home);
    ASSERT_TRUE(second.has_value());
    const std::string begins =
        c.second == Writer::kDownload ? "[T]正在下载：《" : "[T]正在更新：《";
    std::string log =
        begins + U(novel.title) + "》\n[T]《" + U(novel.title) + "》正在由另一个下载写入\n";
    if (c.second == Writer::kUpdateAll && updateFirst) {
        log += "[T]正在更新：《" + U(other.title) + "》\n[T]《" + U(other.title) +
               "》更新完成：新增 " + std::to_string(kAddedChapters) + " 章\n";
    }
    log += "[T]共用时：N秒\n";
    EXPECT_EQ(test::WithoutClock(second->out), log) << second->err;
    EXPECT_EQ(second->status, 1) << "the novel was not written by this run";
    for (const Text& path : fixture.NovelPaths(novel)) {
        EXPECT_FALSE(Requested(sites, path)) << path;
    }

    first.Signal(SIGKILL);
    ASSERT_TRUE(first.Finish(std::chrono::seconds(20)).has_value());
    ShelfResult<Bookshelf> opening = Bookshelf::Open(DefaultShelfFile());
    ASSERT_TRUE(opening);
    std::vector<ShelfId> shelved;
    const std::vector<ShelfEntry> entries = opening->All().value();
    for (const ShelfEntry& entry : entries) {
        shelved.push_back(entry.id);
    }
    test::RecordingSink sink;
    EXPECT_EQ(UpdateJob(DefaultShelfFile(), shelved, sink, fixture.EnvironmentIn(c.format)),
              static_cast<int>(shelved.size()))
        << sink.Log();
    std::vector<const NovelInfo*> written{&novel};
    if (updateFirst) {
        written.push_back(&other);
    }
    std::vector<std::string> names;
    for (const NovelInfo* each : written) {
        names.push_back(U(each->title) + std::string(BookFormatExtension(c.format)));
        const std::filesystem::path book = fixture.BookOf(*each, c.format);
        if (c.format == BookFormat::kEpub) {
            const test::EpubReader epub(book);
            ASSERT_TRUE(epub.IsOpen());
            EXPECT_EQ(
                test::ElementTexts(epub.Entry("OEBPS/nav.xhtml").value_or(""), ".xhtml\">", "</a>")
                    .size(),
                static_cast<std::size_t>(each->chapterCount));
        } else {
            const Text clean = sites.DownloadedFile(*each);
            // Compared whole; a difference would print two books.
            EXPECT_TRUE(test::ReadBytes(book) ==
                        (c.format == BookFormat::kUtf8Text ? test::IconvToUtf8(clean) : clean))
                << U(each->title);
        }
    }
    std::sort(names.begin(), names.end());
    std::string books;
    for (const std::string& name : names) {
        books += name + "\n";
    }
    EXPECT_EQ(test::Listing(fixture.Downloads()), books) << "no stray work file";
}

INSTANTIATE_TEST_SUITE_P(
    Processes, TwoWriters,
    testing::Values(TwoWritersCase{"DownloadWhileADownloadWrites", BookFormat::kGbkText,
                                   Writer::kDownload, Writer::kDownload},
                    TwoWritersCase{"UpdateWhileADownloadWrites", BookFormat::kGbkText,
                                   Writer::kDownload, Writer::kUpdateOne},
                    TwoWritersCase{"DownloadWhileAnUpdateWrites", BookFormat::kUtf8Text,
                                   Writer::kUpdateOne, Writer::kDownload},
                    TwoWritersCase{"TwoUpdatesOfTheWholeShelf", BookFormat::kGbkText,
                                   Writer::kUpdateAll, Writer::kUpdateAll},
                    TwoWritersCase{"EpubDownloadWhileADownloadWrites", BookFormat::kEpub,
                                   Writer::kDownload, Writer::kDownload},
                    TwoWritersCase{"EpubTwoUpdatesOfTheWholeShelf", BookFormat::kEpub,
                                   Writer::kUpdateAll, Writer::kUpdateAll}),
    [](const testing::TestParamInfo<TwoWritersCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vazoz
