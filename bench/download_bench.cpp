// A whole novel of 1,000 chapters downloaded from the loopback stand-in, beside the physical
// limit of a sequential download: plain libcurl requests of the same pages, one easy handle per
// request as the request engine uses, the body only collected. After the table, the time of
// each site's download as a multiple of its baseline's (fastest and median repetition), and the
// peak memory of the process.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/memory_result_table.h"
#include "download/download_job.h"
#include "settings/paths.h"
#include "tests/support/scratch_folder.h"
#include "testsites/stand_in.h"

namespace vazoz::bench {
namespace {

constexpr int kChapters = 1000;
constexpr int kRepetitions = 9;

testsites::StandIn& Sites() {
    static testsites::StandIn sites([] {
        testsites::StandInOptions options;
        options.novels = 2;
        options.chapters = kChapters;
        return options;
    }());
    return sites;
}

const testsites::NovelInfo& NovelOf(testsites::Site site) {
    for (const testsites::NovelInfo& novel : Sites().Novels()) {
        if (novel.site == site && novel.chapterCount == kChapters) {
            return novel;
        }
    }
    std::abort();
}

class NullSink : public DownloadSink {
  public:
    void SetProgressMaximum(int) override {}
    void SetProgress(int) override {}
    void SetLabel(const Text&) override {}
    void AppendLog(const Text&) override {}
    int StopTimerAndElapsedSeconds() override { return 0; }
};

void DownloadWithJob(benchmark::State& state, testsites::Site site) {
    const testsites::NovelInfo& novel = NovelOf(site);
    const test::ScratchFolder folder;
    MemoryResultTable table;
    table.AppendGridRow();
    table.SetCellText(1, kTitleColumn, novel.title);
    table.AppendHiddenItem();
    table.SetHiddenText(0, kUrlColumn, novel.url);
    table.SetHiddenText(0, kSourceColumn, novel.source);
    DownloadEnvironment env;
    env.sites.biquge = Sites().Host();
    env.settingsFile = FromFsPath(folder.path() / "none.ini");  // no settings: defaults
    env.folderOverride = FromFsPath(folder.path());
    // Each chapter is also committed on a shelf, as in every download.
    env.shelfFile = folder.path() / "bookshelf.sqlite";
    NullSink sink;
    for (auto _ : state) {
        if (DownloadJob(table, {1, 1}, sink, env) != 1) {
            state.SkipWithError("the download failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * (kChapters + 1));
}

std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// The same requests, in the same order, with nothing done to the bodies.
void DownloadWithCurl(benchmark::State& state, testsites::Site site) {
    const testsites::NovelInfo& novel = NovelOf(site);
    std::vector<std::string> urls{novel.url};
    for (const testsites::ChapterInfo& chapter : Sites().Chapters(novel)) {
        urls.push_back(chapter.url.starts_with("http://") ? chapter.url : "http://" + chapter.url);
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& url : urls) {
            std::string body;
            std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(),
                                                                     curl_easy_cleanup);
            curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, CollectBody);
            curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &body);
            if (curl_easy_perform(easy.get()) != CURLE_OK) {
                state.SkipWithError("a request failed");
            }
            bytes += body.size();
        }
    }
    state.SetItemsProcessed(state.iterations() * (kChapters + 1));
    state.counters["bytes_per_novel"] =
        static_cast<double>(bytes) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        out << "\nDownload time over plain curl requests of the same pages:\n";
        for (const char* site : {"SiteA", "SiteB"}) {
            const std::vector<double>& ours = times_[std::string("Novel") + site + "/vazoz"];
            const std::vector<double>& curl = times_[std::string("Novel") + site + "/curl"];
            if (!ours.empty() && !curl.empty()) {
                out << "  " << site << "  fastest " << std::fixed << std::setprecision(2)
                    << *std::min_element(ours.begin(), ours.end()) /
                           *std::min_element(curl.begin(), curl.end())
                    << "x, median " << Median(ours) / Median(curl) << "x\n";
            }
        }
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        out << "Peak memory of the process (stand-in included): " << usage.ru_maxrss / 1024
            << " MB\n";
    }

  private:
    std::map<std::string, std::vector<double>> times_;
};

}  // namespace
}  // namespace vazoz::bench

int main(int argc, char** argv) {
    using namespace vazoz::bench;
    using vazoz::testsites::Site;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (const auto& [name, site] : {std::pair{"SiteA", Site::A}, {"SiteB", Site::B}}) {
        const std::string novel = std::string("Novel") + name;
        benchmark::RegisterBenchmark((novel + "/vazoz").c_str(), DownloadWithJob, site)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(kRepetitions);
        benchmark::RegisterBenchmark((novel + "/curl").c_str(), DownloadWithCurl, site)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(kRepetitions);
    }
    // Repetitions of the download and of its baseline alternate, so that a change in the load
    // of the machine or the stand-in meets both alike.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
