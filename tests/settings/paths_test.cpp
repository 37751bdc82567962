#include "settings/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "net/encoding.h"
#include "tests/support/scratch_folder.h"

namespace vazoz {
namespace {

using test::ScopedEnv;
using test::ScratchFolder;
using test::WriteBytes;

// HOME is a folder with a Chinese name inside a scratch folder; XDG_CONFIG_HOME is unset so the
// desktop comes from ~/.config unless a test says otherwise.
class PathsTest : public ::testing::Test {
  protected:
    PathsTest() { std::filesystem::create_directories(std::filesystem::path(home_) / ".config"); }

    void WriteUserDirs(const std::filesystem::path& config, const std::string& content) const {
        std::filesystem::create_directories(config);
        WriteBytes(config / "user-dirs.dirs", content);
    }

    ScratchFolder scratch_;
    const std::string home_ = (scratch_ / "用户").string();
    ScopedEnv homeEnv_{"HOME", home_};
    ScopedEnv configEnv_{"XDG_CONFIG_HOME", std::nullopt};
};

TEST_F(PathsTest, WorkPathsLieInTheHomeFolderAsGbk) {
    for (const std::string& home : {home_, home_ + "/", home_ + "//"}) {
        ScopedEnv env("HOME", home);
        EXPECT_EQ(WorkFolder(), Utf8ToGbk(home_ + "/Novel reading"));
        EXPECT_EQ(CacheFolder(), Utf8ToGbk(home_ + "/Novel reading/缓存"));
        EXPECT_EQ(SettingsFile(), Utf8ToGbk(home_ + "/Novel reading/缓存/vazoz.ini"));
    }
}

TEST_F(PathsTest, WithoutHomeEveryPathIsEmpty) {
    for (const std::optional<std::string>& home : {std::optional<std::string>(), {""}}) {
        ScopedEnv env("HOME", home);
        EXPECT_EQ(WorkFolder(), "");
        EXPECT_EQ(CacheFolder(), "");
        EXPECT_EQ(SettingsFile(), "");
        EXPECT_EQ(DefaultDownloadFolder(), "");
    }
}

struct DesktopCase {
    const char* name;
    std::optional<std::string> userDirs;  // nothing: no user-dirs.dirs at all
    std::string expected;                 // "~" stands for the home folder
};

class DesktopTest : public PathsTest, public ::testing::WithParamInterface<DesktopCase> {};

TEST_P(DesktopTest, FollowsUserDirsElseDesktopInHome) {
    const DesktopCase& c = GetParam();
    if (c.userDirs) {
        WriteUserDirs(std::filesystem::path(home_) / ".config", *c.userDirs);
    }
    std::string expected = c.expected;
    if (expected.starts_with("~")) {
        expected.replace(0, 1, home_);
    }
    EXPECT_EQ(DefaultDownloadFolder(), Utf8ToGbk(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopTest,
    ::testing::Values(
        DesktopCase{"no_file", std::nullopt, "~/Desktop/"},
        DesktopCase{"no_desktop_line", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "~/Desktop/"},
        DesktopCase{"below_home", "# comment\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n", "~/桌面/"},
        DesktopCase{"absolute", "XDG_DESKTOP_DIR=\"/srv/desk/\"\n", "/srv/desk/"},
        DesktopCase{"home_itself", "XDG_DESKTOP_DIR=\"$HOME\"\n", "~/"},
        DesktopCase{"blanks_around_equals", "  XDG_DESKTOP_DIR = \"$HOME/d\"\n", "~/d/"},
        DesktopCase{"later_line_wins", "XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"$HOME/b\"\n",
                    "~/b/"},
        DesktopCase{"escapes", "XDG_DESKTOP_DIR=\"$HOME/my \\\"desk\\\"\"\n", "~/my \"desk\"/"},
        DesktopCase{"relative_ignored", "XDG_DESKTOP_DIR=\"desk\"\n", "~/Desktop/"},
        DesktopCase{"home_prefix_only", "XDG_DESKTOP_DIR=\"$HOMEdesk\"\n", "~/Desktop/"},
        DesktopCase{"unclosed_quote_ignored", "XDG_DESKTOP_DIR=\"$HOME/d\n", "~/Desktop/"},
        DesktopCase{"commented_out", "#XDG_DESKTOP_DIR=\"$HOME/d\"\n", "~/Desktop/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PathsTest, UserDirsComeFromXdgConfigHomeWhenItIsAbsolute) {
    const std::filesystem::path config = scratch_ / "config";
    WriteUserDirs(config, "XDG_DESKTOP_DIR=\"$HOME/from-config-home\"\n");
    WriteUserDirs(std::filesystem::path(home_) / ".config",
                  "XDG_DESKTOP_DIR=\"$HOME/from-dot-config\"\n");

    ScopedEnv absolute("XDG_CONFIG_HOME", config.string());
    EXPECT_EQ(DefaultDownloadFolder(), Utf8ToGbk(home_ + "/from-config-home/"));
    ScopedEnv relative("XDG_CONFIG_HOME", "config");
    EXPECT_EQ(DefaultDownloadFolder(), Utf8ToGbk(home_ + "/from-dot-config/"));
}

TEST_F(PathsTest, FileNamesConvertBetweenGbkAndUtf8) {
    const Text gbk = Gbk("/下载/小说.txt");
    EXPECT_EQ(FsPath(gbk).native(), "/下载/小说.txt");
    EXPECT_EQ(FromFsPath(std::filesystem::path("/下载/小说.txt")), gbk);
}

}  // namespace
}  // namespace vazoz
