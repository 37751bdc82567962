// The search over every source at its limit: 64 rule sources of the stand-in (16 copies of each
// of its four working sites, each with an address of its own) and the two built-in sites, all
// asked on one pool, at a round trip of 20 ms. Every source's search is one page over a new
// connection, two round trips, so the least a pool of N allows is its waves (the sources over
// N, rounded up) of two round trips each; each run's time is set beside that limit, pool by
// pool, in one run. The aim: within 1.15x at pools of 16 and 64.
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>

#include "catalogue/result_rows.h"
#include "catalogue/search.h"
#include "net/encoding.h"
#include "settings/site_settings.h"
#include "sites/registry.h"
#include "sites/rules/run/rule_sources_in_use.h"
#include "sites/rules/store/source_store.h"
#include "testsites/stand_in.h"

namespace {

using namespace std::chrono_literals;
using vazoz::testsites::RuleSite;

constexpr auto kRoundTrip = 20ms;
constexpr int kCopies = 16;

class CountingSink : public vazoz::SearchSink {
  public:
    void Rows(std::size_t, std::span<const vazoz::ResultRow> rows) override {
        rows_ += rows.size();
    }
    void Failed(const vazoz::SearchFailure& failure) override {
        ++failures_;
        std::cerr << vazoz::SearchFailureMessage(failure) << "\n";
    }
    std::size_t rows_ = 0;
    int failures_ = 0;
};

// The stand-in's four working sources, `kCopies` of each, in a folder of their own.
std::filesystem::path WriteSources(const vazoz::testsites::StandIn& sites) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("search-pool-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    int n = 0;
    for (RuleSite site :
         {RuleSite::Shuhai, RuleSite::Yunqi, RuleSite::Songfeng, RuleSite::Shiguang}) {
        const nlohmann::json source = nlohmann::json::parse(sites.RuleSource(site).json);
        for (int copy = 0; copy < kCopies; ++copy, ++n) {
            nlohmann::json renamed = source;
            renamed["bookSourceName"] =
                source["bookSourceName"].get<std::string>() + std::to_string(copy);
            renamed["bookSourceUrl"] =
                source["bookSourceUrl"].get<std::string>() + "#" + std::to_string(copy);
            std::ofstream(folder / ("source" + std::to_string(n) + ".json")) << renamed.dump();
        }
    }
    return folder;
}

}  // namespace

int main() {
    vazoz::testsites::StandInOptions options;
    options.rtt = kRoundTrip;
    vazoz::testsites::StandIn sites(options);
    const std::filesystem::path folder = WriteSources(sites);
    const vazoz::Text ini = (folder / "sites.ini").string();
    sites.WriteSiteSettings(ini);
    const vazoz::SiteSettings siteSettings = vazoz::LoadSiteSettings(ini);
    vazoz::rules::SourceStore store(folder);
    store.Load();
    vazoz::rules::UseRuleSources(store);
    std::filesystem::remove_all(folder);
    // A title of the rule sites' own: the built-in sites are asked and find nothing.
    const vazoz::Text word = vazoz::Utf8ToGbk("听风小记");

    bool within = true;
    std::cout << std::fixed << std::setprecision(1);
    for (int pool : {1, 16, 64}) {
        const vazoz::SearchScope scope = vazoz::EverySource(vazoz::SourcesInUse());
        const std::size_t asked = scope.sources.size();
        const auto waves = static_cast<long>((asked + pool - 1) / pool);
        const double limit = static_cast<double>(waves * 2 * kRoundTrip.count());
        CountingSink sink;
        const auto start = std::chrono::steady_clock::now();
        vazoz::SearchSources(scope, word, siteSettings, sink, pool);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        const double ratio = ms / limit;
        if (pool > 1 && ratio > 1.15) {
            within = false;
        }
        std::cout << "pool " << std::setw(2) << pool << ": " << asked << " sources, " << sink.rows_
                  << " rows, " << sink.failures_ << " failures in " << ms << " ms; the limit ("
                  << waves << " waves of two round trips): " << limit << " ms; "
                  << std::setprecision(2) << ratio << "x" << std::setprecision(1) << "\n";
    }
    std::cout << (within ? "within the aim (1.15x at pools of 16 and 64)\n"
                         : "OUTSIDE THE AIM (1.15x at pools of 16 and 64)\n");
    return within ? 0 : 1;
}
