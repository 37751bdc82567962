// The check of every source (`vazoz-cli source verify`) over 1,000 sources at a site 20 ms away,
// side by side with the least time the pool of 同时搜索书源数 allows.
//
// vazoz-sites runs as a child with --rtt 20 and writes its rule sources; the working ones (those
// whose check passes) are copied round-robin into 1,000 sources of a scratch home, each with a
// bookSourceUrl of its own ("<url>#copy-N": the part after "#" is no part of the address asked) and
// a name of its own ("<name> N"). Then the vazoz-cli of this build checks them all at the default
// settings, start-up, reading the 1,000 files and writing each result into its file included. The
// word is the first rule novel's title: the default common word finds nothing at the stand-in.
//
// The limit: a check asks its requests one after the other (search, book page, every list page,
// the first chapter's pages), each over the source's own connection, which is new for its first
// request (two round trips) and kept for the rest (one round trip each). A check of R requests
// thus costs R + 1 round trips, and P checks run at once:
//
//     limit = sum over the 1,000 copies of (R_site + 1) × RTT / P,   RTT = 20 ms, P = 16
//
// R_site is counted, not assumed: each working source is checked once against a stand-in in this
// process, at loopback speed, and the requests its log gained are that site's R.
#include <chrono>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bench/sites_process.h"
#include "catalogue/source_verify.h"
#include "settings/source_search_settings.h"
#include "sites/rules/model/source_json.h"
#include "sites/rules/model/source_object.h"
#include "sites/rules/store/source_store.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"
#include "testsites/stand_in.h"

namespace {

namespace rules = vazoz::rules;
using Clock = std::chrono::steady_clock;

constexpr int kCopies = 1000;
constexpr std::chrono::milliseconds kRoundTrip{20};
// The stalling site's check ends at this time-out; the working ones take milliseconds.
constexpr std::chrono::seconds kCheckTimeout{5};
constexpr std::chrono::minutes kRunLimit{10};
constexpr double kAim = 1.2;

std::optional<rules::RuleSource> SourceOf(const std::string& text) {
    auto json = rules::ParseJson(text);
    if (!json) {
        return std::nullopt;
    }
    auto source = rules::SourceFromJson(*json);
    if (!source) {
        return std::nullopt;
    }
    return *source;
}

// The requests of one check for `word`, by source name, for every source whose check passes.
std::map<std::string, int> RequestsOfWorkingChecks(const vazoz::testsites::StandIn& sites,
                                                   const std::string& word) {
    std::map<std::string, int> requests;
    for (const auto& info : sites.RuleSources()) {
        const auto source = SourceOf(info.json);
        if (!source) {
            continue;
        }
        const size_t before = sites.Requests().size();
        const vazoz::VerifyOutcome outcome = vazoz::VerifySource(*source, word, kCheckTimeout);
        if (outcome.works) {
            requests[source->name] = static_cast<int>(sites.Requests().size() - before);
        }
    }
    return requests;
}

// The sources vazoz-sites wrote into `folder` whose check passes (their names in `requests`).
std::vector<rules::RuleSource> WorkingWritten(const std::filesystem::path& folder,
                                              const std::map<std::string, int>& requests) {
    std::vector<rules::RuleSource> working;
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.insert(entry.path());
    }
    for (const auto& file : files) {
        const auto text = rules::ReadSourceFile(file);
        if (!text) {
            continue;
        }
        const auto source = SourceOf(*text);
        if (source && requests.contains(source->name)) {
            working.push_back(*source);
        }
    }
    return working;
}

}  // namespace

int main() {
    // The common word of the default finds nothing at the stand-in; a novel's title finds it.
    const vazoz::testsites::StandIn local;
    const std::string word = local.RuleNovels().front().title;
    const std::map<std::string, int> requests = RequestsOfWorkingChecks(local, word);
    std::cout << "requests of one check at each working site:";
    for (const auto& [name, count] : requests) {
        std::cout << ' ' << name << ' ' << count << ';';
    }
    std::cout << '\n';

    const vazoz::test::ScratchFolder home;
    const vazoz::test::ScopedEnv homeEnv("HOME", home.path().string());
    const vazoz::test::ScopedEnv configEnv("XDG_CONFIG_HOME", (home / ".config").string());
    const std::filesystem::path written = home / "written";
    vazoz::bench::SitesProcess sites(
        {"--rtt", std::to_string(kRoundTrip.count()), "--write-sources", written.string()});
    if (sites.BaseUrl().empty()) {
        std::cerr << "vazoz-sites did not start\n";
        return 1;
    }
    const std::vector<rules::RuleSource> working = WorkingWritten(written, requests);
    if (working.empty()) {
        std::cerr << "no working source among those vazoz-sites wrote\n";
        return 1;
    }

    rules::SourceStore store(rules::SourceFolder());
    std::filesystem::create_directories(store.folder());
    store.Load();
    long long roundTrips = 0;
    std::set<std::string> names;
    for (int i = 0; i < kCopies; ++i) {
        rules::RuleSource copy = working[static_cast<size_t>(i) % working.size()];
        roundTrips += requests.at(copy.name) + 1;
        copy.url += "#copy-" + std::to_string(i);
        copy.name += " " + std::to_string(i);
        names.insert(copy.name);
        if (!store.Import(copy)) {
            std::cerr << "the copy " << i << " could not be stored\n";
            return 1;
        }
    }
    store.Load();
    if (store.Sources().size() != static_cast<size_t>(kCopies) ||
        names.size() != static_cast<size_t>(kCopies)) {
        std::cerr << "the copies are not " << kCopies << " distinct sources\n";
        return 1;
    }

    const int pool = vazoz::kDefaultSourcesInFlight;
    const auto start = Clock::now();
    vazoz::test::ChildProcess cli(
        VAZOZ_CLI_PROGRAM, {"source", "verify", "--word", word},
        {"HOME=" + home.path().string(), "XDG_CONFIG_HOME=" + (home / ".config").string()});
    const auto exit = cli.Finish(kRunLimit);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!exit || exit->status != 0) {
        std::cerr << "vazoz-cli source verify failed: " << (exit ? exit->err : "it hung") << '\n';
        return 1;
    }
    const std::string tally = "可用：" + std::to_string(kCopies) + "/" + std::to_string(kCopies);
    const bool allWork = exit->out.find(tally) != std::string::npos;
    const double limit = static_cast<double>(roundTrips * kRoundTrip.count()) / pool / 1000.0;
    const double ratio = seconds / limit;
    std::cout << std::fixed << std::setprecision(2) << "source verify, " << kCopies
              << " sources at --rtt " << kRoundTrip.count() << ", pool " << pool << ": " << seconds
              << " s; limit " << roundTrips << " round trips x " << kRoundTrip.count() << " ms / "
              << pool << " = " << limit << " s; " << ratio << "x (aim: within " << kAim << "x) "
              << (allWork && ratio <= kAim ? "within the aim" : "OUTSIDE THE AIM")
              << (allWork ? "" : "; not every copy worked") << '\n';
    return allWork && ratio <= kAim ? 0 : 1;
}
