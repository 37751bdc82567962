// A source's pace as a site sees it: a source at concurrentRate "3/1000" reads 12 chapter pages
// of the stand-in (six chapters of two pages, two novels side by side), and the run's time is set
// beside the least the pace allows (3 s: the 10th to 12th requests wait for the fourth second)
// and the aim's ceiling (4.5 s). Every request goes over loopback, so the time is the pace's.
#include <chrono>
#include <future>
#include <iomanip>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "sites/rules/model/source_json.h"
#include "sites/rules/model/source_object.h"
#include "sites/rules/run/source_runner.h"
#include "testsites/stand_in.h"

namespace {

namespace rules = vazoz::rules;
using vazoz::testsites::RuleSite;

rules::RuleSource PacedSource(const vazoz::testsites::StandIn& sites) {
    auto json = rules::ParseJson(sites.RuleSource(RuleSite::Yunqi).json);
    if (!json) {
        throw std::runtime_error("the stand-in's source does not parse");
    }
    auto source = rules::SourceFromJson(*json);
    if (!source) {
        throw std::runtime_error("the stand-in's source holds no source");
    }
    source->concurrentRate = "3/1000";
    return *source;
}

}  // namespace

int main() {
    vazoz::testsites::StandIn sites;
    const rules::RuleSource source = PacedSource(sites);
    const auto& novels = sites.RuleNovels();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::future<int>> novelsRead;
    for (size_t n = 0; n < 2; ++n) {
        novelsRead.push_back(std::async(std::launch::async, [&, n] {
            rules::SourceRunner runner(source, std::chrono::seconds(60));
            int pages = 0;
            for (int number : {2, 4, 6}) {  // even chapters are two pages long
                const auto chapter = sites.RuleChapter(RuleSite::Yunqi, novels[n], number);
                if (runner.ChapterText(chapter.pageUrls[0])) {
                    pages += static_cast<int>(chapter.pageUrls.size());
                }
            }
            return pages;
        }));
    }
    int pages = 0;
    for (auto& read : novelsRead) {
        pages += read.get();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool within = pages == 12 && seconds >= 3.0 && seconds <= 4.5;
    std::cout << std::fixed << std::setprecision(2) << "concurrentRate 3/1000: " << pages
              << " pages in " << seconds << " s (the pace allows no less than 3.00 s; aim: at most "
              << "4.50 s) " << (within ? "within the aim" : "OUTSIDE THE AIM") << "\n";
    return within ? 0 : 1;
}
