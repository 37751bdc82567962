// PLACEHOLDER so that the windows link while the real update job is written: it checks and
// updates nothing. The real implementation replaces this file as a whole.
#include "shelf/update_job.h"

namespace vazoz {

std::vector<UpdateCheck> CheckForUpdates(const std::filesystem::path& /*shelfFile*/,
                                         const std::vector<ShelfId>& /*novels*/,
                                         const DownloadEnvironment& /*env*/, StopToken /*stop*/) {
    return {};
}

int UpdateJob(const std::filesystem::path& /*shelfFile*/, const std::vector<ShelfId>& /*novels*/,
              DownloadSink& /*sink*/, const DownloadEnvironment& /*env*/, StopToken /*stop*/) {
    return 0;
}

}  // namespace vazoz
