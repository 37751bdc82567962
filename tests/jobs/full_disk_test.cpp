// A download whose disk fails under it, run as a user runs the program: a child process. The
// cache folder (the bookshelf, and the chapters of an EPUB waiting on it) on a small file system
// of its own that runs full part-way through the novel, or a file-size limit (RLIMIT_FSIZE) on
// the whole process. The log says what happened, and the limit's signal never ends the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "net/encoding.h"
#include "settings/paths.h"
#include "tests/jobs/update_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/clock_free_log.h"

namespace vazoz {
namespace {

using testsites::NovelInfo;

// Room for the shelf to be opened and the novel put on it, not for its chapters as well.
constexpr std::string_view kSmallDisk = "192k";
// Below the shelf's shared-memory index (32 KiB) and below the book.
constexpr std::string_view kFileSizeLimit = "16384";

enum class DiskFault {
    kSmallCacheDisk,  // the cache folder on a file system of kSmallDisk
    kFileSizeLimit,   // no file of the process may pass kFileSizeLimit bytes
};

struct DiskCase {
    const char* name;
    DiskFault fault;
    BookFormat format;
    const char* shelfReason;  // of the shelf's line
    const char* bookReason;   // of the book's failure line; nullptr: the book comes out whole
};

void PrintTo(const DiskCase& c, std::ostream* out) {
    *out << c.name;
}

// `name` in the folders of PATH; empty when it is in none of them.
std::string FindProgram(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        const std::size_t colon = std::min(folders.find(':'), folders.size());
        const std::string candidate =
            std::string(folders.substr(0, colon)) + "/" + std::string(name);
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        folders.remove_prefix(std::min(colon + 1, folders.size()));
    }
    return {};
}

// The start of a command that runs the rest in a mount table of its own, where it may mount a
// file system: as root a mount namespace, otherwise one inside a user namespace whose root it
// is. Empty when neither works here (a container without the right, user namespaces switched
// off); `probe` is an empty folder to try a mount on.
std::vector<std::string> PrivateMountCommand(const std::filesystem::path& probe) {
    const std::string unshare = FindProgram("unshare");
    if (unshare.empty() || FindProgram("mount").empty()) {
        return {};
    }
    std::vector<std::vector<std::string>> ways;
    if (::geteuid() == 0) {
        ways.push_back({unshare, "--mount"});
    }
    ways.push_back({unshare, "--user", "--map-root-user", "--mount"});
    std::filesystem::create_directories(probe);
    for (std::vector<std::string>& way : ways) {
        std::vector<std::string> args(way.begin() + 1, way.end());
        args.insert(args.end(), {"mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", probe});
        const std::optional<test::ChildExit> tried = test::RunChild(way.front(), args, {});
        if (tried && tried->status == 0) {
            return way;
        }
    }
    return {};
}

class FailingDisk : public testing::TestWithParam<DiskCase> {};

TEST_P(FailingDisk, TheLogSaysWhatHappened) {
    const DiskCase& c = GetParam();
    testsites::StandInOptions options;
    // Enough groups of committed chapters that the small disk surely runs full before the end.
    options.chapters = 1000;
    test::UpdateFixture fixture(options);
    fixture.SetSetting(FormatKey(), Text(BookFormatSettingName(c.format)));
    const NovelInfo& novel = fixture.Sites().Novels().front();
    const std::vector<std::string> download = {VAZOZ_CLI_PROGRAM, "download",
                                               GbkToUtf8(novel.source), GbkToUtf8(novel.url),
                                               GbkToUtf8(novel.title)};

    std::vector<std::string> command;
    if (c.fault == DiskFault::kSmallCacheDisk) {
        command = PrivateMountCommand(fixture.Home() / "probe");
        if (command.empty()) {
            GTEST_SKIP() << "no file system of its own can be mounted for a child here: that "
                            "needs root, or user namespaces and util-linux's unshare and mount";
        }
        // The small disk hides the folder's settings file: a copy of it goes on that disk.
        const std::filesystem::path cache = FsPath(CacheFolder());
        const std::filesystem::path settings = fixture.Home() / "settings";
        std::filesystem::create_directories(settings);
        std::filesystem::copy_file(FsPath(SettingsFile()), settings / "vazoz.ini");
        command.insert(command.end(),
                       {"sh", "-c",
                        "mount -t tmpfs -o size=\"$1\" tmpfs \"$2\" && cp \"$3\" \"$2/\" && "
                        "shift 3 && exec \"$@\"",
                        "sh", std::string(kSmallDisk), cache, settings / "vazoz.ini"});
    } else {
        command = {FindProgram("prlimit"), "--fsize=" + std::string(kFileSizeLimit), "--"};
        if (command.front().empty()) {
            GTEST_SKIP() << "util-linux's prlimit is not installed";
        }
    }
    command.insert(command.end(), download.begin(), download.end());
    const std::optional<test::ChildExit> run = test::RunChild(
        command.front(), std::vector<std::string>(command.begin() + 1, command.end()), {});
    ASSERT_TRUE(run.has_value());

    const std::string title = GbkToUtf8(novel.title);
    const std::filesystem::path book = fixture.BookOf(novel, c.format);
    std::string log = "[T]正在下载：《" + title + "》\n书架文件无法读取：" +
                      DefaultShelfFile().string() + "（" + c.shelfReason + "）\n";
    if (c.bookReason == nullptr) {
        log += "[T]《" + title + "》下载完成\n";
    } else {
        log += "[T]无法写入文件：" + book.string() + "（" + c.bookReason + "）\n";
    }
    log += "[T]共用时：N秒\n";
    EXPECT_EQ(test::WithoutClock(run->out), log) << run->err;
    EXPECT_EQ(run->status, c.bookReason == nullptr ? 0 : 1);
    if (c.bookReason == nullptr) {
        EXPECT_TRUE(test::ReadBytes(book) == fixture.Sites().DownloadedFile(novel));
    } else if (c.format == BookFormat::kEpub) {
        EXPECT_EQ(test::Listing(fixture.Downloads()), "") << "no book, and no work file left";
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FailingDisk,
                         testing::Values(
                             // The download goes on without its shelf.
                             DiskCase{"TextBookWithTheShelfOnAFullDisk", DiskFault::kSmallCacheDisk,
                                      BookFormat::kGbkText, "磁盘已满", nullptr},
                             // The chapters wait on the shelf until the book is written.
                             DiskCase{"EpubWithItsChaptersOnAFullDisk", DiskFault::kSmallCacheDisk,
                                      BookFormat::kEpub, "磁盘已满", "磁盘已满"},
                             DiskCase{"PastTheFileSizeLimit", DiskFault::kFileSizeLimit,
                                      BookFormat::kGbkText, "文件过大", "文件过大"}),
                         [](const testing::TestParamInfo<DiskCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace vazoz
