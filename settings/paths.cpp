// The work folder lives in the user's home folder. HOME is UTF-8 like every Linux file name;
// inside the program paths are GBK, so they are converted here, at the file system's edge.
// Without a HOME there is no place for the program's files: every path is then empty, and
// reads, writes and folder creation on an empty path do nothing.
#include "settings/paths.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "net/encoding.h"
#include "settings/ini_file.h"

namespace vazoz {
namespace {

// $HOME without trailing "/" (so "/" gives the empty text and joins give "/Novel reading").
std::optional<std::string> HomeUtf8() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        return std::nullopt;
    }
    std::string path = home;
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

Text UnderHome(std::string_view utf8Rest) {
    const std::optional<std::string> home = HomeUtf8();
    if (!home) {
        return {};
    }
    return Utf8ToGbk(*home + std::string(utf8Rest));
}

// Consumes blanks and then `word` at the start of `rest`; false when `word` is not there.
bool Take(std::string_view& rest, std::string_view word) {
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
        rest.remove_prefix(1);
    }
    if (!rest.starts_with(word)) {
        return false;
    }
    rest.remove_prefix(word.size());
    return true;
}

// The folder of one line XDG_DESKTOP_DIR="$HOME/Desktop" (or an absolute path in double quotes,
// backslash escapes allowed), the way xdg-user-dirs writes it; nothing for any other line.
std::optional<std::string> DesktopOfLine(std::string_view rest, const std::string& home) {
    if (!Take(rest, "XDG_DESKTOP_DIR") || !Take(rest, "=") || !Take(rest, "\"")) {
        return std::nullopt;
    }
    std::string path;
    if (rest.starts_with("$HOME")) {
        rest.remove_prefix(5);
        if (!rest.starts_with('/') && !rest.starts_with('"')) {
            return std::nullopt;  // "$HOMEX" names no folder of the home folder
        }
        path = home;
    } else if (!rest.starts_with('/')) {
        return std::nullopt;  // the file allows no relative paths
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '"') {
            while (path.size() > 1 && path.back() == '/') {
                path.pop_back();
            }
            return path.empty() ? std::string("/") : path;
        }
        if (rest[i] == '\\' && i + 1 < rest.size()) {
            ++i;
        }
        path += rest[i];
    }
    return std::nullopt;  // no closing quote
}

// XDG_DESKTOP_DIR of user-dirs.dirs in $XDG_CONFIG_HOME (an absolute path), else in ~/.config;
// a later line overrides an earlier one.
std::optional<std::string> XdgDesktopUtf8(const std::string& home) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string config = (configHome != nullptr && configHome[0] == '/')
                                   ? std::string(configHome)
                                   : home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::optional<std::string> desktop;
    std::string line;
    while (std::getline(in, line)) {
        if (auto folder = DesktopOfLine(line, home)) {
            desktop = std::move(folder);
        }
    }
    return desktop;
}

}  // namespace

Text WorkFolder() {
    return UnderHome("/Novel reading");
}

Text CacheFolder() {
    return UnderHome("/Novel reading/缓存");
}

Text SettingsFile() {
    return UnderHome("/Novel reading/缓存/vazoz.ini");
}

Text DefaultDownloadFolder() {
    const std::optional<std::string> home = HomeUtf8();
    if (!home) {
        return {};
    }
    std::string folder = XdgDesktopUtf8(*home).value_or(*home + "/Desktop");
    if (folder.back() != '/') {
        folder += '/';
    }
    return Utf8ToGbk(folder);
}

std::filesystem::path FsPath(const Text& gbkPath) {
    return std::filesystem::path(GbkToUtf8(gbkPath));
}

Text FromFsPath(const std::filesystem::path& path) {
    return Utf8ToGbk(path.native());
}

const Text& DownloaderSection() {
    return Gbk("下载器");
}

const Text& FolderKey() {
    return Gbk("储存目录");
}

const Text& ShowChaptersKey() {
    return Gbk("下载显示章节");
}

const Text& RetriesKey() {
    return Gbk("重试次数");
}

const Text& RetryWaitKey() {
    return Gbk("重试等待毫秒");
}

const Text& ParallelChaptersKey() {
    return Gbk("同时下载章节数");
}

const Text& ConnectionsPerHostKey() {
    return Gbk("每站连接数");
}

const Text& FormatKey() {
    return Gbk("输出格式");
}

const Text& ProxyKey() {
    return Gbk("代理");
}

Text ProxySetting() {
    return ReadSetting(SettingsFile(), DownloaderSection(), ProxyKey());
}

}  // namespace vazoz
