// What a download reads besides the result table: the site hosts, the settings file and the
// clock of the log's time stamps.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "settings/book_format.h"
#include "settings/site_settings.h"
#include "text/time_text.h"

namespace vazoz {

struct DownloadEnvironment {
    SiteSettings sites;
    Text settingsFile;                         // where the folder and chapter-lines keys live
    std::function<DateTime()> now = LocalNow;  // the clock of the log's time stamps
    Text folderOverride;                       // when not empty, used instead of the setting
    // When given, used instead of the settings 重试次数, 重试等待毫秒 and 同时下载章节数.
    std::optional<int> retriesOverride;
    std::optional<int> retryWaitMsOverride;
    std::optional<int> parallelOverride;
    // When given, used instead of the setting 每站连接数.
    std::optional<int> connectionsOverride;
    // When given, used instead of the setting 输出格式.
    std::optional<BookFormat> formatOverride;
    // The bookshelf every download is put on; empty: the one in the cache folder.
    std::filesystem::path shelfFile;
    // How long one page request may take in all; zero: the request engine's own limits.
    std::chrono::milliseconds requestDeadline{0};
    // Called with a chapter's position (from 0) right after its record reaches the book and
    // before its row is committed on the shelf; empty in the programs. The crash tests stop
    // a download there, a moment too short to hit from outside.
    std::function<void(int position)> afterChapterWritten;
    // Called with a new book's path once a download has chosen it, before the novel is on the
    // shelf under it; empty in the programs. The tests hold a second download there.
    std::function<void(const std::filesystem::path& book)> afterBookNamed;
};

}  // namespace vazoz
