#include "bench/shelf_update_run.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <thread>

#include "base/memory_result_table.h"
#include "bench/null_sink.h"
#include "bench/run_figures.h"
#include "bench/run_memory.h"
#include "net/encoding.h"
#include "settings/paths.h"
#include "settings/site_settings.h"
#include "shelf/bookshelf.h"
#include "shelf/download_job.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"
#include "testsites/stand_in.h"

namespace vazoz::bench {
namespace {

constexpr const char* kOneProcessRun = "ShelfUpdate/all";
constexpr const char* kProcessesRun = "ShelfUpdate/processes=8";
// The shelf is filled at loopback speed with several chapters in flight.
constexpr int kFillParallel = 8;
constexpr std::chrono::minutes kUpdateLimit{10};
constexpr int kRepetitions = 3;

int& ShelfNovels() {
    static int novels = kShelfNovels;
    return novels;
}

testsites::StandInOptions SiteOptions(int novels) {
    testsites::StandInOptions options;
    options.novels = novels;
    options.chapters = kShelfChaptersBefore;
    return options;
}

// A home folder whose settings send every host to the stand-in, and whose shelf holds every
// ordinary novel of the stand-in, downloaded whole as text (the default format).
class DistantShelf {
  public:
    explicit DistantShelf(int novels) : sites_(SiteOptions(novels)) {
        const test::ScopedEnv home("HOME", home_.path().string());
        const test::ScopedEnv config("XDG_CONFIG_HOME", (home_ / ".config").string());
        std::filesystem::create_directories(FsPath(CacheFolder()));
        std::filesystem::create_directories(home_ / "books");
        sites_.WriteSiteSettings(SettingsFile());
        shelfFile_ = DefaultShelfFile();

        MemoryResultTable table;
        int rows = 0;
        for (const testsites::NovelInfo& novel : sites_.Novels()) {
            if (novel.hardCase) {
                continue;
            }
            table.AppendGridRow();
            table.SetCellText(++rows, kTitleColumn, novel.title);
            table.AppendHiddenItem();
            table.SetHiddenText(rows - 1, kUrlColumn, novel.url);
            table.SetHiddenText(rows - 1, kSourceColumn, novel.source);
            titles_.push_back(novel.title);
        }
        DownloadEnvironment env;
        env.sites = LoadSiteSettings();
        env.settingsFile = SettingsFile();
        env.folderOverride = FromFsPath(home_ / "books");
        env.parallelOverride = kFillParallel;
        env.shelfFile = shelfFile_;
        NullSink sink;
        filled_ = DownloadJob(table, {1, rows}, sink, env) == rows && UpToDate();
        sites_.ClearRequests();
        sites_.SetRoundTrip(kShelfRoundTrip);
    }

    bool Filled() const { return filled_; }

    void GrowEveryNovel() {
        for (const testsites::NovelInfo& novel : sites_.Novels()) {
            if (!novel.hardCase) {
                sites_.AddChapters(novel, kChaptersGained);
            }
        }
        chapters_ += kChaptersGained;
    }

    // Whether every novel of the shelf is whole with every chapter the stand-in lists now.
    bool UpToDate() const {
        ShelfOpening opening = Bookshelf::Open(shelfFile_);
        if (!opening.shelf) {
            return false;
        }
        const std::vector<ShelfEntry> entries = opening.shelf->All();
        return entries.size() == titles_.size() &&
               std::all_of(entries.begin(), entries.end(), [this](const ShelfEntry& entry) {
                   return entry.complete && entry.chaptersWritten == chapters_;
               });
    }

    // The shelf's titles (UTF-8, as typed in a terminal) in `parts` runs of the shelf's order,
    // as even as they go.
    std::vector<std::vector<std::string>> TitlesSplit(int parts) const {
        std::vector<std::vector<std::string>> split(static_cast<std::size_t>(parts));
        const std::size_t count = titles_.size();
        for (std::size_t i = 0; i < count; ++i) {
            split[i * static_cast<std::size_t>(parts) / count].push_back(GbkToUtf8(titles_[i]));
        }
        return split;
    }

    // `vazoz-cli update ARGS...` on this home, to its end.
    std::optional<test::ChildExit> Update(const std::vector<std::string>& args) const {
        std::vector<std::string> call{"update"};
        call.insert(call.end(), args.begin(), args.end());
        return test::RunChild(
            VAZOZ_CLI_PROGRAM, call,
            {"HOME=" + home_.path().string(), "XDG_CONFIG_HOME=" + (home_ / ".config").string()},
            kUpdateLimit);
    }

    void ForgetRequests() { sites_.ClearRequests(); }

  private:
    test::ScratchFolder home_;  // before the stand-in: the server stops before its home goes
    testsites::StandIn sites_;
    std::filesystem::path shelfFile_;
    std::vector<Text> titles_;  // in the shelf's order
    int chapters_ = kShelfChaptersBefore;
    bool filled_ = false;
};

// Made at the first run, outside its timing; every run after that finds the shelf as the
// run before left it, up to date, and grows it again.
DistantShelf& Shelf() {
    static DistantShelf shelf(ShelfNovels());
    return shelf;
}

bool Succeeded(const std::optional<test::ChildExit>& exit) {
    return exit && exit->status == 0;
}

// Runs `update(shelf)` once per iteration on a grown shelf; `update` returns the peak memory of
// every process it ran, or nothing when one of them failed.
template <typename Update>
void RunOnGrownShelf(benchmark::State& state, Update update) {
    DistantShelf& shelf = Shelf();
    if (!shelf.Filled()) {
        state.SkipWithError("the shelf could not be filled");
        return;
    }
    double highest = 0;
    double together = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shelf.GrowEveryNovel();
        state.ResumeTiming();
        const std::optional<std::vector<std::int64_t>> peaks = update(shelf);
        state.PauseTiming();
        shelf.ForgetRequests();
        if (!peaks || !shelf.UpToDate()) {
            state.SkipWithError("the update did not bring every novel up to date");
        } else {
            std::int64_t sum = 0;
            for (const std::int64_t peak : *peaks) {
                highest = std::max(highest, static_cast<double>(peak) / kMegabyte);
                sum += peak;
            }
            together = std::max(together, static_cast<double>(sum) / kMegabyte);
        }
        state.ResumeTiming();
    }
    state.counters["process_peak_MB"] = highest;
    if (together > highest) {
        state.counters["processes_summed_MB"] = together;
    }
    state.SetItemsProcessed(state.iterations() * ShelfNovels());
}

void UpdateInOneProcess(benchmark::State& state) {
    RunOnGrownShelf(state, [](DistantShelf& shelf) -> std::optional<std::vector<std::int64_t>> {
        const std::optional<test::ChildExit> exit = shelf.Update({"--all"});
        if (!Succeeded(exit)) {
            return std::nullopt;
        }
        return std::vector<std::int64_t>{exit->peakMemoryBytes};
    });
}

void UpdateInProcesses(benchmark::State& state) {
    RunOnGrownShelf(state, [](DistantShelf& shelf) -> std::optional<std::vector<std::int64_t>> {
        const std::vector<std::vector<std::string>> split = shelf.TitlesSplit(kUpdateProcesses);
        std::vector<std::optional<test::ChildExit>> exits(split.size());
        {
            std::vector<std::jthread> runs;
            for (std::size_t i = 0; i < split.size(); ++i) {
                runs.emplace_back([&, i] { exits[i] = shelf.Update(split[i]); });
            }
        }
        std::vector<std::int64_t> peaks;
        for (const std::optional<test::ChildExit>& exit : exits) {
            if (!Succeeded(exit)) {
                return std::nullopt;
            }
            peaks.push_back(exit->peakMemoryBytes);
        }
        return peaks;
    });
}

void PrintTimes(std::ostream& out, const char* what, const std::vector<double>& times) {
    out << "  " << what << std::fixed << std::setprecision(0) << Median(times) << " ms ("
        << Fastest(times) << "–" << Slowest(times) << "), " << std::setprecision(1)
        << Median(times) / ShelfNovels() << " ms a novel = " << std::setprecision(2)
        << Median(times) / ShelfNovels() / static_cast<double>(kShelfRoundTrip.count())
        << " round trips\n";
}

}  // namespace

void RegisterShelfUpdateRuns(int novels) {
    ShelfNovels() = std::max(novels, kUpdateProcesses);
    using Run = void (*)(benchmark::State&);
    for (const auto& [name, run] : {std::pair<const char*, Run>{kOneProcessRun, UpdateInOneProcess},
                                    {kProcessesRun, UpdateInProcesses}}) {
        benchmark::RegisterBenchmark(name, run)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(kRepetitions)
            ->UseRealTime();
    }
}

void PrintShelfUpdateFigures(std::ostream& out,
                             const std::map<std::string, std::vector<double>>& times) {
    const auto one = times.find(kOneProcessRun);
    const auto many = times.find(kProcessesRun);
    if (one == times.end() && many == times.end()) {
        return;
    }
    const double novels = ShelfNovels();
    const double roundTrips = novels * (1 + kChaptersGained);
    const double rtt = static_cast<double>(kShelfRoundTrip.count());
    const double limit = roundTrips * rtt / kConnectionsPerHost;
    const double processesLimit = roundTrips * rtt / kUpdateProcesses;
    out << "\nUpdate of " << ShelfNovels() << " novels of " << kShelfChaptersBefore
        << " chapters, each grown by " << kChaptersGained << ", round trip " << rtt
        << " ms (median, fastest–slowest):\n";
    if (one != times.end()) {
        PrintTimes(out, "vazoz-cli update --all (default settings)   ", one->second);
    }
    if (many != times.end()) {
        PrintTimes(out, "8 processes of vazoz-cli update, 1/8 each   ", many->second);
    }
    out << std::setprecision(0) << "  limit: " << ShelfNovels() << " × (list + " << kChaptersGained
        << " chapters) round trips ÷ " << kConnectionsPerHost << " connections per host = " << limit
        << " ms (figured for " << kConnectionsPerHost
        << " connections to a host, the default meant for 每站连接数; today's update keeps "
           "one connection)\n"
        << "  the same over " << kUpdateProcesses
        << " connections (one per process): " << processesLimit << " ms\n"
        << std::setprecision(2);
    if (one != times.end()) {
        out << "  --all over the limit: " << Median(one->second) / limit << "x\n";
    }
    if (many != times.end()) {
        out << "  8 processes over the limit: " << Median(many->second) / limit
            << "x, over their own limit of 8 connections: " << Median(many->second) / processesLimit
            << "x\n";
    }
    if (one != times.end() && many != times.end()) {
        out << "  --all over 8 processes: " << Median(one->second) / Median(many->second) << "x\n";
    }
}

}  // namespace vazoz::bench
