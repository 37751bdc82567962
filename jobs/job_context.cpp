#include "jobs/job_context.h"

namespace vazoz {

JobSettings ResolveJobSettings(const DownloadEnvironment& env) {
    return {ChooseBookFormat(env), ReadDownloadTuning(env), DownloadFolder(env)};
}

JobGate::JobGate(const DownloadTuning& tuning)
    : HostGate(tuning.connectionsPerHost, tuning.requestDeadline, DownloadTuning::kMaxRetryAfter) {}

JobNetwork MakeJobNetwork(const DownloadTuning& tuning, HostGate& gate) {
    JobNetwork network;
    network.fetchers.reserve(static_cast<std::size_t>(tuning.parallel));
    for (int i = 0; i < tuning.parallel; ++i) {
        network.fetchers.emplace_back(gate);
    }
    return network;
}

}  // namespace vazoz
