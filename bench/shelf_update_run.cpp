#include "bench/shelf_update_run.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "base/memory_result_table.h"
#include "bench/null_sink.h"
#include "bench/run_figures.h"
#include "bench/run_memory.h"
#include "bench/sites_process.h"
#include "jobs/download_job.h"
#include "net/encoding.h"
#include "settings/paths.h"
#include "settings/site_settings.h"
#include "shelf/bookshelf.h"
#include "sites/registry.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"

namespace vazoz::bench {
namespace {

constexpr const char* kOneProcessRun = "ShelfUpdate/all";
constexpr const char* kWideRun = "ShelfUpdate/all/connections=8";
constexpr const char* kProcessesRun = "ShelfUpdate/processes=8";
// The shelf is filled at loopback speed with several chapters in flight.
constexpr int kFillParallel = 8;
constexpr std::chrono::minutes kUpdateLimit{10};
constexpr int kRepetitions = 3;

int& ShelfNovels() {
    static int novels = kShelfNovels;
    return novels;
}

// One novel of vazoz-sites --write-novels: index, source, title, URL and chapters, tab-separated,
// UTF-8.
struct ListedNovel {
    std::string index;
    Text source;  // GBK, as everything below
    Text title;
    Text url;
};

std::vector<ListedNovel> ReadNovels(const std::filesystem::path& file) {
    std::vector<ListedNovel> novels;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string field; std::getline(cells, field, '\t');) {
            fields.push_back(field);
        }
        if (fields.size() >= 4) {
            novels.push_back(
                {fields[0], Utf8ToGbk(fields[1]), Utf8ToGbk(fields[2]), Utf8ToGbk(fields[3])});
        }
    }
    return novels;
}

// A home folder whose settings send every host to vazoz-sites, and whose shelf holds the
// stand-in's ordinary novels, downloaded whole as text (the default format).
class DistantShelf {
  public:
    explicit DistantShelf(int novels) {
        const test::ScopedEnv home("HOME", home_.path().string());
        const test::ScopedEnv config("XDG_CONFIG_HOME", (home_ / ".config").string());
        std::filesystem::create_directories(FsPath(CacheFolder()));
        std::filesystem::create_directories(home_ / "books");
        shelfFile_ = DefaultShelfFile();
        const std::filesystem::path listing = home_ / "novels.tsv";
        sites_.emplace(std::vector<std::string>{
            "--novels", std::to_string(novels), "--chapters", std::to_string(kShelfChaptersBefore),
            "--write-ini", FsPath(SettingsFile()).string(), "--write-novels", listing.string()});
        // The named hard cases come first, then the ordinary novels, with titles of their own,
        // then those of the sites read through rule files only: the shelf takes the last
        // ordinary novels of the two built-in sites.
        std::vector<ListedNovel> listed = ReadNovels(listing);
        std::erase_if(listed,
                      [](const ListedNovel& novel) { return SourceFor(novel.source) == nullptr; });
        if (sites_->BaseUrl().empty() || listed.size() < static_cast<std::size_t>(novels)) {
            return;
        }
        novels_.assign(listed.end() - novels, listed.end());

        MemoryResultTable table;
        for (std::size_t i = 0; i < novels_.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            table.AppendGridRow();
            table.SetCellText(row, kTitleColumn, novels_[i].title);
            table.AppendHiddenItem();
            table.SetHiddenText(row - 1, kUrlColumn, novels_[i].url);
            table.SetHiddenText(row - 1, kSourceColumn, novels_[i].source);
        }
        DownloadEnvironment env;
        env.sites = LoadSiteSettings();
        env.settingsFile = SettingsFile();
        env.folderOverride = FromFsPath(home_ / "books");
        env.parallelOverride = kFillParallel;
        env.shelfFile = shelfFile_;
        NullSink sink;
        filled_ = DownloadJob(table, {1, novels}, sink, env) == novels && UpToDate() &&
                  sites_->Control("/control/rtt?ms=" + std::to_string(kShelfRoundTrip.count()));
    }

    bool Filled() const { return filled_; }

    // False when the stand-in refused.
    bool GrowEveryNovel() {
        chapters_ += kChaptersGained;
        return std::all_of(novels_.begin(), novels_.end(), [this](const ListedNovel& novel) {
            return sites_->Control("/control/grow?novel=" + novel.index +
                                   "&chapters=" + std::to_string(kChaptersGained));
        });
    }

    // Whether every novel of the shelf is whole with every chapter the stand-in lists now.
    bool UpToDate() const {
        ShelfResult<Bookshelf> shelf = Bookshelf::Open(shelfFile_);
        if (!shelf) {
            return false;
        }
        const std::vector<ShelfEntry> entries = shelf->All().value_or(std::vector<ShelfEntry>());
        return entries.size() == novels_.size() &&
               std::all_of(entries.begin(), entries.end(), [this](const ShelfEntry& entry) {
                   return entry.complete && entry.chaptersWritten == chapters_;
               });
    }

    // The shelf's titles (UTF-8, as typed in a terminal) in `parts` runs of the shelf's order,
    // as even as they go.
    std::vector<std::vector<std::string>> TitlesSplit(int parts) const {
        std::vector<std::vector<std::string>> split(static_cast<std::size_t>(parts));
        const std::size_t count = novels_.size();
        for (std::size_t i = 0; i < count; ++i) {
            split[i * static_cast<std::size_t>(parts) / count].push_back(
                GbkToUtf8(novels_[i].title));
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

  private:
    test::ScratchFolder home_;  // before the stand-in: the server stops before its home goes
    std::optional<SitesProcess> sites_;
    std::filesystem::path shelfFile_;
    std::vector<ListedNovel> novels_;  // in the shelf's order
    int chapters_ = kShelfChaptersBefore;
    bool filled_ = false;
};

std::unique_ptr<DistantShelf>& MadeShelf() {
    static std::unique_ptr<DistantShelf> shelf;
    return shelf;
}

// Made at the first run, outside its timing; every run after that finds the shelf as the
// run before left it, up to date, and grows it again.
DistantShelf& Shelf() {
    if (!MadeShelf()) {
        MadeShelf() = std::make_unique<DistantShelf>(ShelfNovels());
    }
    return *MadeShelf();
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
        const bool grown = shelf.GrowEveryNovel();
        state.ResumeTiming();
        const std::optional<std::vector<std::int64_t>> peaks = update(shelf);
        state.PauseTiming();
        if (!grown || !peaks || !shelf.UpToDate()) {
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

// `update --all` with `args` besides.
void UpdateAll(benchmark::State& state, const std::vector<std::string>& args) {
    RunOnGrownShelf(state, [&](DistantShelf& shelf) -> std::optional<std::vector<std::int64_t>> {
        std::vector<std::string> call{"--all"};
        call.insert(call.end(), args.begin(), args.end());
        const std::optional<test::ChildExit> exit = shelf.Update(call);
        if (!Succeeded(exit)) {
            return std::nullopt;
        }
        return std::vector<std::int64_t>{exit->peakMemoryBytes};
    });
}

void UpdateInOneProcess(benchmark::State& state) {
    UpdateAll(state, {});
}

// As many connections as the 8 processes below have together.
void UpdateInOneProcessWide(benchmark::State& state) {
    UpdateAll(state, {"--connections", std::to_string(kUpdateProcesses)});
}

void UpdateInProcesses(benchmark::State& state) {
    RunOnGrownShelf(state, [](DistantShelf& shelf) -> std::optional<std::vector<std::int64_t>> {
        const std::vector<std::vector<std::string>> split = shelf.TitlesSplit(kUpdateProcesses);
        std::vector<std::optional<test::ChildExit>> exits(split.size());
        {
            std::vector<std::jthread> runs;
            for (std::size_t i = 0; i < split.size(); ++i) {
                // One connection each, as a process of one novel at a time keeps.
                std::vector<std::string> call = split[i];
                call.insert(call.end(), {"--connections", "1"});
                runs.emplace_back([&, i, call] { exits[i] = shelf.Update(call); });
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
                                    {kWideRun, UpdateInOneProcessWide},
                                    {kProcessesRun, UpdateInProcesses}}) {
        benchmark::RegisterBenchmark(name, run)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(kRepetitions)
            ->UseRealTime();
    }
}

void EndShelfUpdateRuns() {
    MadeShelf().reset();
}

void PrintShelfUpdateFigures(std::ostream& out,
                             const std::map<std::string, std::vector<double>>& times) {
    const auto one = times.find(kOneProcessRun);
    const auto wide = times.find(kWideRun);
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
        PrintTimes(out, "vazoz-cli update --all (default settings)       ", one->second);
    }
    if (wide != times.end()) {
        PrintTimes(out, "vazoz-cli update --all --connections 8          ", wide->second);
    }
    if (many != times.end()) {
        PrintTimes(out, "8 processes of update --connections 1, 1/8 each ", many->second);
    }
    out << std::setprecision(0) << "  limit: " << ShelfNovels() << " × (list + " << kChaptersGained
        << " chapters) round trips ÷ " << kConnectionsPerHost << " connections per host = " << limit
        << " ms (" << kConnectionsPerHost << " connections to a host: the default of 每站连接数)\n"
        << "  the same over " << kUpdateProcesses
        << " connections (--connections 8, or one per process): " << processesLimit << " ms\n"
        << std::setprecision(2);
    if (one != times.end()) {
        out << "  --all over the limit: " << Median(one->second) / limit << "x\n";
    }
    if (many != times.end()) {
        out << "  8 processes over the limit: " << Median(many->second) / limit
            << "x, over their own limit of 8 connections: " << Median(many->second) / processesLimit
            << "x\n";
    }
    if (wide != times.end()) {
        out << "  --all --connections 8 over its limit of 8 connections: "
            << Median(wide->second) / processesLimit << "x\n";
    }
    if (one != times.end() && many != times.end()) {
        out << "  --all over 8 processes: " << Median(one->second) / Median(many->second) << "x\n";
    }
    if (wide != times.end() && many != times.end()) {
        out << "  --all --connections 8 over 8 processes: "
            << Median(wide->second) / Median(many->second) << "x\n";
    }
}

}  // namespace vazoz::bench
