// Fixed places of the program's files. Paths are GBK `Text` inside the program and become
// UTF-8 file names at the file system through FsPath.
#pragma once

#include <filesystem>

#include "text/text.h"

namespace vazoz {

Text WorkFolder();    // $HOME/Novel reading
Text CacheFolder();   // $HOME/Novel reading/缓存
Text SettingsFile();  // $HOME/Novel reading/缓存/vazoz.ini
// The user's desktop folder (XDG, else $HOME/Desktop) ending in "/"; empty when unknown.
Text DefaultDownloadFolder();

std::filesystem::path FsPath(const Text& gbkPath);
Text FromFsPath(const std::filesystem::path& path);

// The settings section and keys of the downloader.
const Text& DownloaderSection();      // 下载器
const Text& FolderKey();              // 储存目录
const Text& ShowChaptersKey();        // 下载显示章节
const Text& RetriesKey();             // 重试次数
const Text& RetryWaitKey();           // 重试等待毫秒
const Text& ParallelChaptersKey();    // 同时下载章节数
const Text& ConnectionsPerHostKey();  // 每站连接数
const Text& FormatKey();              // 输出格式
const Text& ProxyKey();               // 代理: host:port, http:// or socks5://; blank: direct

// The proxy of the settings file ([下载器] 代理), as written.
Text ProxySetting();

}  // namespace vazoz
