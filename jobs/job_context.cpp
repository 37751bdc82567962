#include "jobs/job_context.h"

namespace vazoz {

JobSettings ResolveJobSettings(const DownloadEnvironment& env) {
    return {ChooseBookFormat(env), ReadDownloadTuning(env), DownloadFolder(env)};
}

JobNetwork MakeJobNetwork(const DownloadTuning& tuning) {
    JobNetwork network;
    network.fetchers.reserve(static_cast<std::size_t>(tuning.parallel));
    for (int i = 0; i < tuning.parallel; ++i) {
        network.fetchers.emplace_back(tuning.requestDeadline);
    }
    return network;
}

}  // namespace vazoz
