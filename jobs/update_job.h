// Updating novels of the bookshelf: each novel's chapter list is fetched again and the chapters
// its file does not hold yet are appended, the same way a download writes them. An incomplete
// novel (stopped, a chapter that failed, a crash) is continued the same way.
#pragma once

#include <filesystem>
#include <vector>

#include "download/download_environment.h"
#include "download/download_sink.h"
#include "net/stop.h"
#include "shelf/bookshelf.h"

namespace vazoz {

// What an update of one novel would add, as "检查更新" shows it.
struct UpdateCheck {
    ShelfId novel = 0;
    bool listArrived = false;  // false: the list page failed; `reason` says why
    Text reason;
    int written = 0;      // chapters the file holds
    int listed = 0;       // chapters in the list now
    int newChapters = 0;  // chapters an update would append
};

// Fetches the chapter list of every novel of `novels` (shelf ids) and records the listed count
// on the shelf; nothing is written to any book. Runs on the calling thread (a worker).
std::vector<UpdateCheck> CheckForUpdates(const std::filesystem::path& shelfFile,
                                         const std::vector<ShelfId>& novels,
                                         const DownloadEnvironment& env, StopToken stop = {});

// Updates every novel of `novels`, several at once (see RunNovels) and reported in their order,
// to `sink` as a download job does ("正在更新：《…》", chapter lines, one closing line per novel,
// then "共用时："). A novel that another job is writing at the time is left to it, as the
// download job leaves one. Returns the number of novels that are whole afterwards. Runs on the
// calling thread (a worker) and threads of its own.
int UpdateJob(const std::filesystem::path& shelfFile, const std::vector<ShelfId>& novels,
              DownloadSink& sink, const DownloadEnvironment& env, StopToken stop = {});

}  // namespace vazoz
