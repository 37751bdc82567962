// Two runs of a whole novel's download from the stand-in.
//
// Loopback: 1,000 chapters with no latency, beside the physical limit of a sequential download
// over a kept connection: plain libcurl requests of the same pages on ONE reused easy handle,
// the body only collected. Both hit the same in-process stand-in, whose own time per page is
// measured alone (StandInAlone: the pages generated and served, nothing sent) so that the part
// of the time that is ours can be told apart.
//
// Latency: 300 chapters from a stand-in 20 ms of round trip away, with 1, 4 and 8 chapters in
// flight, each beside its physical limit: one round trip per page over kept connections, split
// over N connections (and for N = 1 also two round trips per page, a new connection each), and
// beside the least that the download's order of requests takes (LeastRoundTrips).
//
// EPUB: a book of 5,000 chapters of about 9 KB of GBK text each, built by the EPUB writer with
// its chapters waiting on a shelf (as a download keeps them) or in memory, timed with the
// peak memory it takes beside the budget of 100 MB.
//
// After the table, the ratios (fastest and median repetition) and the peak memory of the
// process.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/memory_result_table.h"
#include "bench/gbk_page.h"
#include "book/book_writer.h"
#include "book/memory_chapter_spool.h"
#include "jobs/download_job.h"
#include "net/encoding.h"
#include "settings/paths.h"
#include "shelf/bookshelf.h"
#include "shelf/shelf_chapter_spool.h"
#include "sites/biquge/biquge_source.h"
#include "tests/support/peak_memory.h"
#include "tests/support/scratch_folder.h"
#include "testsites/stand_in.h"

namespace vazoz::bench {
namespace {

constexpr int kChapters = 1000;
constexpr int kRepetitions = 9;
constexpr int kLatencyChapters = 300;
constexpr std::chrono::milliseconds kRoundTrip{20};
constexpr int kLatencyRepetitions = 3;
constexpr int kParallelRuns[] = {1, 4, 8};
constexpr int kBookChapters = 5000;
constexpr std::size_t kChapterBytes = 9 * 1024;
// Each chapter is its own entry of the archive, compressed alone, so a few distinct texts
// taken in turn cost the writer what 5,000 would, without holding 45 MB of them beforehand.
constexpr int kDistinctTexts = 64;
constexpr int kBookRepetitions = 3;
constexpr double kMegabyte = 1024.0 * 1024.0;
constexpr double kBookMemoryBudgetMb = 100.0;

testsites::StandIn& Sites() {
    static testsites::StandIn sites([] {
        testsites::StandInOptions options;
        options.novels = 2;
        options.chapters = kChapters;
        return options;
    }());
    return sites;
}

testsites::StandIn& DistantSites() {
    static testsites::StandIn sites([] {
        testsites::StandInOptions options;
        options.novels = 2;
        options.chapters = kLatencyChapters;
        options.rtt = kRoundTrip;
        return options;
    }());
    return sites;
}

const testsites::NovelInfo& NovelOf(testsites::StandIn& sites, testsites::Site site, int chapters) {
    for (const testsites::NovelInfo& novel : sites.Novels()) {
        if (novel.site == site && novel.chapterCount == chapters) {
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

void RunJob(benchmark::State& state, testsites::StandIn& sites, const testsites::NovelInfo& novel,
            int parallel) {
    const test::ScratchFolder folder;
    MemoryResultTable table;
    table.AppendGridRow();
    table.SetCellText(1, kTitleColumn, novel.title);
    table.AppendHiddenItem();
    table.SetHiddenText(0, kUrlColumn, novel.url);
    table.SetHiddenText(0, kSourceColumn, novel.source);
    DownloadEnvironment env;
    env.sites.Set(kBiqugeHostKey.key, sites.Host());
    env.settingsFile = FromFsPath(folder.path() / "none.ini");  // no settings: defaults
    env.folderOverride = FromFsPath(folder.path());
    env.parallelOverride = parallel;
    // Each chapter is also committed on a shelf, as in every download.
    env.shelfFile = folder.path() / "bookshelf.sqlite";
    NullSink sink;
    for (auto _ : state) {
        if (DownloadJob(table, {1, 1}, sink, env) != 1) {
            state.SkipWithError("the download failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * (novel.chapterCount + 1));
}

void DownloadWithJob(benchmark::State& state, testsites::Site site) {
    RunJob(state, Sites(), NovelOf(Sites(), site, kChapters), 1);
}

void DistantDownload(benchmark::State& state, int parallel) {
    RunJob(state, DistantSites(), NovelOf(DistantSites(), testsites::Site::B, kLatencyChapters),
           parallel);
}

// The EPUB runs start new high-water marks of the process; the highest one before each new
// start is kept here for the peak of the whole run.
std::int64_t& EarlierPeakBytes() {
    static std::int64_t peak = 0;
    return peak;
}

// The peak resident size of the process while the book is built, and how far it rose above
// the size before, in MB, as counters of the run.
void BuildEpub(benchmark::State& state, bool onShelf) {
    static const std::vector<Text> texts = [] {
        std::vector<Text> made;
        for (int i = 0; i < kDistinctTexts; ++i) {
            made.push_back(MakeChapterText(kChapterBytes, static_cast<std::uint32_t>(i + 1)));
        }
        return made;
    }();
    const test::ScratchFolder folder;
    const std::filesystem::path target = folder.path() / "book.epub";
    BookInfo info;
    info.title = Gbk("九州风云录");
    info.author = Gbk("陆一笑");
    info.novelUrl = "http://127.0.0.1/45xs/1/1001/";
    double peakMb = 0;
    double riseMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        std::optional<Bookshelf> shelf;
        std::unique_ptr<ChapterSpool> spool;
        if (onShelf) {
            shelf = std::move(Bookshelf::Open(folder.path() / "bookshelf.sqlite").shelf);
            const std::optional<ShelfId> id =
                shelf ? shelf->Put({info.title, Gbk("乐文"), info.novelUrl, info.author, target,
                                    BookFormat::kEpub})
                      : std::nullopt;
            if (!id) {
                state.SkipWithError("the shelf cannot be opened");
                break;
            }
            spool = std::make_unique<ShelfChapterSpool>(*shelf, *id);
        } else {
            spool = std::make_unique<MemoryChapterSpool>();
        }
        // What earlier runs freed goes back to the kernel, so the peak is this book's.
        ::malloc_trim(0);
        const std::int64_t before = test::ResidentBytes();
        EarlierPeakBytes() = std::max(EarlierPeakBytes(), test::PeakMemoryBytes());
        if (!test::ResetPeakMemory()) {
            state.SkipWithError("the kernel's high-water mark cannot be reset");
            break;
        }
        state.ResumeTiming();

        std::unique_ptr<BookWriter> writer =
            MakeBookWriter(BookFormat::kEpub, target, info, spool.get());
        bool ok = writer->BeginNew().has_value();
        for (int k = 0; ok && k < kBookChapters; ++k) {
            ok = writer
                     ->AddChapter(Gbk("第") + IntToText(k + 1) + Gbk("章 风起云涌"),
                                  texts[static_cast<std::size_t>(k % kDistinctTexts)])
                     .has_value();
        }
        ok = ok && writer->Finish().has_value();

        state.PauseTiming();
        const std::int64_t peak = test::PeakMemoryBytes();
        peakMb = std::max(peakMb, static_cast<double>(peak) / kMegabyte);
        riseMb = std::max(riseMb, static_cast<double>(peak - before) / kMegabyte);
        if (!ok) {
            state.SkipWithError("the book was not written");
        }
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peakMb;
    state.counters["rise_MB"] = riseMb;
    state.SetItemsProcessed(state.iterations() * kBookChapters);
}

std::vector<std::string> PageUrls(const testsites::StandIn& sites,
                                  const testsites::NovelInfo& novel) {
    std::vector<std::string> urls{novel.url};
    for (const testsites::ChapterInfo& chapter : sites.Chapters(novel)) {
        urls.push_back(chapter.url.starts_with("http://") ? chapter.url : "http://" + chapter.url);
    }
    return urls;
}

std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// The same requests, in the same order, over one kept connection, with nothing done to the
// bodies.
void DownloadWithCurl(benchmark::State& state, testsites::Site site) {
    const std::vector<std::string> urls = PageUrls(Sites(), NovelOf(Sites(), site, kChapters));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(),
                                                                 curl_easy_cleanup);
        for (const std::string& url : urls) {
            std::string body;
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

// The stand-in's own share of a loopback page: the same pages made and answered by the server
// code, with nothing sent over a socket, so its cost can be subtracted from both runs above.
void StandInAlone(benchmark::State& state, testsites::Site site) {
    const std::vector<std::string> urls = PageUrls(Sites(), NovelOf(Sites(), site, kChapters));
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& url : urls) {
            bytes += Sites().AnswerWithoutNetwork(url).size();
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * (kChapters + 1));
}

// The round trips a download of `chapters` with `parallel` in flight takes at the least, in the
// order it asks: the chapter list on a new connection (its connection, then the request), the
// other workers' connections, opened at once (one more), then the chapters in rounds of
// `parallel` over kept connections. 41 for 300 chapters at 8.
int LeastRoundTrips(int chapters, int parallel) {
    const int rounds = (chapters + parallel - 1) / parallel;
    return 2 + (parallel > 1 ? 1 : 0) + rounds;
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
                const auto peak = run.counters.find("peak_MB");
                const auto rise = run.counters.find("rise_MB");
                if (peak != run.counters.end() && rise != run.counters.end()) {
                    double& highest = peaks_[run.run_name.function_name];
                    highest = std::max(highest, peak->second.value);
                    double& steepest = rises_[run.run_name.function_name];
                    steepest = std::max(steepest, rise->second.value);
                }
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        out << "\nLoopback, " << kChapters
            << " chapters: download time over plain curl requests of the same pages on one kept "
               "connection:\n";
        for (const char* site : {"SiteA", "SiteB"}) {
            const std::vector<double>& ours = times_[std::string("Novel") + site + "/vazoz"];
            const std::vector<double>& curl = times_[std::string("Novel") + site + "/curl"];
            const std::vector<double>& alone = times_[std::string("Novel") + site + "/stand-in"];
            if (!ours.empty() && !curl.empty()) {
                out << "  " << site << "  fastest " << std::fixed << std::setprecision(2)
                    << *std::min_element(ours.begin(), ours.end()) /
                           *std::min_element(curl.begin(), curl.end())
                    << "x, median " << Median(ours) / Median(curl) << "x";
                if (!alone.empty()) {
                    out << "; the stand-in alone takes " << std::setprecision(0)
                        << 100.0 * Median(alone) / Median(curl) << "% of the curl time";
                }
                out << "\n";
            }
        }
        const double rtt = static_cast<double>(kRoundTrip.count());
        out << "\nRound trip " << kRoundTrip.count() << " ms, " << kLatencyChapters
            << " chapters (同时下载章节数 N), median time and its limit:\n"
            << "  N   time ms   limit ms (1 round trip a page / N)   ratio   least ms (list, "
               "connections, rounds)   ratio   limit ms (2 round trips a page)   ratio\n";
        for (int parallel : kParallelRuns) {
            const std::vector<double>& ours = times_["Distant/N=" + std::to_string(parallel)];
            if (ours.empty()) {
                continue;
            }
            const double time = Median(ours);
            const double kept = kLatencyChapters * rtt / parallel;
            const double least = LeastRoundTrips(kLatencyChapters, parallel) * rtt;
            out << "  " << parallel << std::fixed << std::setprecision(0) << std::setw(10) << time
                << std::setw(17) << kept << std::setw(28) << std::setprecision(2) << time / kept
                << "x" << std::setw(12) << std::setprecision(0) << least << std::setw(30)
                << std::setprecision(2) << time / least << "x";
            if (parallel == 1) {
                const double fresh = 2.0 * kLatencyChapters * rtt;
                out << std::setw(20) << std::setprecision(0) << fresh << std::setw(25)
                    << std::setprecision(2) << time / fresh << "x";
            }
            out << "\n";
        }
        out << "\nEPUB of " << kBookChapters << " chapters of " << kChapterBytes / 1024
            << " KB GBK each: median time, the highest peak of the process while it was built, "
               "and its rise above the size before (what the book itself took; the other runs "
               "of this program leave their own memory behind), against a budget of "
            << std::fixed << std::setprecision(0) << kBookMemoryBudgetMb << " MB:\n";
        for (const char* spool : {"shelf", "memory"}) {
            const std::string name = std::string("Epub/spool=") + spool;
            const std::vector<double>& ours = times_[name];
            if (ours.empty()) {
                continue;
            }
            const double peak = peaks_[name];
            out << "  chapters waiting "
                << (std::string(spool) == "shelf" ? "on the shelf" : "in memory") << ": "
                << std::setprecision(0) << Median(ours) << " ms, peak " << std::setprecision(1)
                << peak << " MB (rise " << rises_[name] << " MB), "
                << (rises_[name] < kBookMemoryBudgetMb ? "within" : "OVER") << " the budget\n";
        }
        out << "Peak memory of the process (stand-in included): "
            << std::max(EarlierPeakBytes(), test::PeakMemoryBytes()) / (1024 * 1024) << " MB\n";
    }

  private:
    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, double> peaks_;
    std::map<std::string, double> rises_;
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
        benchmark::RegisterBenchmark((novel + "/stand-in").c_str(), StandInAlone, site)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(kRepetitions);
    }
    for (int parallel : kParallelRuns) {
        benchmark::RegisterBenchmark(("Distant/N=" + std::to_string(parallel)).c_str(),
                                     DistantDownload, parallel)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(kLatencyRepetitions);
    }
    for (const auto& [spool, onShelf] : {std::pair{"shelf", true}, {"memory", false}}) {
        benchmark::RegisterBenchmark((std::string("Epub/spool=") + spool).c_str(), BuildEpub,
                                     onShelf)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(kBookRepetitions);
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
