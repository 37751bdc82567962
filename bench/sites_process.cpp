#include "bench/sites_process.h"

#include <signal.h>

#include <chrono>

namespace vazoz::bench {
namespace {

constexpr std::chrono::seconds kStartLimit{30};
constexpr std::chrono::seconds kStopLimit{10};
constexpr long kOk = 200;

std::size_t Discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

}  // namespace

SitesProcess::SitesProcess(const std::vector<std::string>& args)
    : child_(VAZOZ_SITES_PROGRAM, args, {}), easy_(curl_easy_init(), curl_easy_cleanup) {
    child_.WaitForOutput(
        [this](const std::string& out) {
            const std::size_t end = out.find('\n');
            if (end == std::string::npos) {
                return false;
            }
            base_ = out.substr(0, end);
            return true;
        },
        kStartLimit);
}

SitesProcess::~SitesProcess() {
    child_.Signal(SIGTERM);
    child_.Finish(kStopLimit);
}

bool SitesProcess::Control(const std::string& target) {
    if (base_.empty() || !easy_) {
        return false;
    }
    const std::string url = base_ + target;
    curl_easy_setopt(easy_.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_.get(), CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(easy_.get(), CURLOPT_PROXY, "");
    curl_easy_setopt(easy_.get(), CURLOPT_WRITEFUNCTION, Discard);
    long status = 0;
    return curl_easy_perform(easy_.get()) == CURLE_OK &&
           curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
           status == kOk;
}

}  // namespace vazoz::bench
