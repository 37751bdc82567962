// The inside of StandIn, shared by the server half and the manifest half of the class.
#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "testsites/catalogue.h"
#include "testsites/fault_table.h"
#include "testsites/rule_catalogue.h"
#include "testsites/stand_in.h"

namespace vazoz::testsites {

struct StandIn::Impl {
    explicit Impl(StandInOptions options);

    void Serve(const httplib::Request& request, httplib::Response& response);
    // Control requests, answered only to this machine: a novel grows, the round trip changes.
    void GrowControl(const httplib::Request& request, httplib::Response& response);
    void RoundTripControl(const httplib::Request& request, httplib::Response& response);
    // Sleeps up to `duration`; false when the server is stopping meanwhile.
    bool Wait(std::chrono::milliseconds duration);
    void BuildManifest();
    void BuildRuleManifest();

    StandInOptions options;
    // options.rtt at the start; a control request changes it while connections are served.
    std::atomic<std::chrono::milliseconds::rep> roundTripMs;
    std::chrono::milliseconds RoundTrip() const { return std::chrono::milliseconds(roundTripMs); }
    Catalogue catalogue;
    RuleCatalogue ruleCatalogue;  // reads `catalogue`
    int port = 0;
    std::string host;  // "127.0.0.1:PORT"
    std::string base;  // "http://127.0.0.1:PORT"
    std::vector<NovelInfo> novels;
    std::vector<RuleSourceInfo> ruleSources;
    std::vector<RuleNovelInfo> ruleNovels;
    // The catalogue's chapter lists change while pages are served (a novel gains chapters):
    // pages are built under a shared lock, the changes made under an exclusive one.
    mutable std::shared_mutex catalogueMutex;

    // Brings the manifest of novel `index` in step with its catalogue entry; under the
    // exclusive lock.
    void RefreshNovel(int index);
    void RefreshRuleNovel(int index);
    // The novel of `index` (of the catalogue, or of the rule sites only) gains `count` chapters;
    // its chapter count after that, or -1 when no novel has that index. Takes the exclusive lock.
    int Grow(int index, int count);
    // The position of the rule novel of `index` in ruleNovels; -1 for none.
    int RulePosition(int index) const;

    mutable std::mutex mutex;  // guards everything below it
    UpdateInfo update;
    std::string updateRecordUtf8;
    FaultTable faults;
    std::vector<LoggedRequest> log;
    int answering = 0;      // requests whose handler runs now
    int mostAnswering = 0;  // the most of them at once since the log was cleared
    int accepted = 0;       // connections accepted
    bool stopping = false;
    std::condition_variable wake;

    httplib::Server server;
    std::thread thread;
};

}  // namespace vazoz::testsites
