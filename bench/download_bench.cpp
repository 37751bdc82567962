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
// EPUB at a distance: the same 300 chapters at N = 8 into an EPUB book instead of text, which
// also needs the novel's details and cover.
//
// EPUB: a book of 5,000 chapters of about 9 KB of GBK text each, built by the EPUB writer with
// its chapters waiting on a shelf (as a download keeps them) or in memory, timed with the
// peak memory it takes beside the budget of 100 MB; and one of 300 chapters, timed with its
// size, which is what the deflate level of the writer trades.
//
// Commit: the shelf's commit of one written chapter (the file's size and hash on the novel's
// row, and the chapter's row, in one transaction), 2,000 times on a real shelf file, beside
// the same transaction with each of its statements prepared anew, as every chapter once had it.
//
// Shelf update: see shelf_update_run.h. `--shelf_novels=N` makes its shelf smaller for a quick
// look (with --benchmark_filter=ShelfUpdate for that run alone).
//
// Every run reports the peak memory it took, measured for that run alone (run_memory.h). After
// the table, the ratios (fastest and median repetition), the peaks of every run and that of
// the whole process.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/memory_result_table.h"
#include "bench/gbk_page.h"
#include "bench/null_sink.h"
#include "bench/run_figures.h"
#include "bench/run_memory.h"
#include "bench/shelf_update_run.h"
#include "book/book_writer.h"
#include "book/memory_chapter_spool.h"
#include "jobs/download_job.h"
#include "net/encoding.h"
#include "settings/paths.h"
#include "shelf/bookshelf.h"
#include "shelf/shelf_chapter_spool.h"
#include "shelf/shelf_text.h"
#include "shelf/sqlite_connection.h"
#include "shelf/sqlite_statement.h"
#include "sites/biquge/biquge_source.h"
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
constexpr int kEpubParallel = 8;
constexpr int kBookChapters = 5000;
constexpr int kSmallBookChapters = 300;
constexpr std::size_t kChapterBytes = 9 * 1024;
// Each chapter is its own entry of the archive, compressed alone, so a few distinct texts
// taken in turn cost the writer what 5,000 would, without holding 45 MB of them beforehand.
constexpr int kDistinctTexts = 64;
constexpr int kBookRepetitions = 3;
constexpr double kBookMemoryBudgetMb = 100.0;
constexpr double kKilobyte = 1024.0;
constexpr const char* kBookSizeCounter = "book_KB";
constexpr std::string_view kShelfNovelsFlag = "--shelf_novels=";
constexpr int kCommits = 2000;
constexpr int kCommitRepetitions = 9;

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

// The size of the EPUB book in `folder`; 0 when there is none.
std::uintmax_t EpubSize(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".epub") {
            return entry.file_size(error);
        }
    }
    return 0;
}

void RunJob(benchmark::State& state, testsites::StandIn& sites, const testsites::NovelInfo& novel,
            int parallel, BookFormat format = BookFormat::kGbkText) {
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
    // As many connections to the site as chapters in flight: the run measures the N it names,
    // not the job's cap of connections to a host.
    env.connectionsOverride = parallel;
    env.formatOverride = format;
    // Each chapter is also committed on a shelf, as in every download.
    env.shelfFile = folder.path() / "bookshelf.sqlite";
    NullSink sink;
    RunMemory memory;
    for (auto _ : state) {
        state.PauseTiming();
        memory.Start();
        state.ResumeTiming();
        if (DownloadJob(table, {1, 1}, sink, env) != 1) {
            state.SkipWithError("the download failed");
        }
        state.PauseTiming();
        memory.Stop();
        sites.ClearRequests();
        state.ResumeTiming();
    }
    memory.Report(state);
    if (format == BookFormat::kEpub) {
        state.counters[kBookSizeCounter] = static_cast<double>(EpubSize(folder.path())) / kKilobyte;
    }
    state.SetItemsProcessed(state.iterations() * (novel.chapterCount + 1));
}

void DownloadWithJob(benchmark::State& state, testsites::Site site) {
    RunJob(state, Sites(), NovelOf(Sites(), site, kChapters), 1);
}

// "Distant/N=8" for text, "Distant/N=8/epub" for an EPUB.
std::string DistantName(int parallel, BookFormat format) {
    return "Distant/N=" + std::to_string(parallel) + (format == BookFormat::kEpub ? "/epub" : "");
}

// "Epub/spool=shelf" for the 5,000-chapter book, "Epub300/spool=memory" for a smaller one.
std::string EpubName(const char* spool, int chapters) {
    return std::string("Epub") + (chapters == kBookChapters ? "" : std::to_string(chapters)) +
           "/spool=" + spool;
}

void DistantDownload(benchmark::State& state, int parallel, BookFormat format) {
    RunJob(state, DistantSites(), NovelOf(DistantSites(), testsites::Site::B, kLatencyChapters),
           parallel, format);
}

// The chapters a book is built of, each list taken in turn.
struct BookChapters {
    std::vector<Text> titles;
    std::vector<Text> texts;
};

// 5,000 chapters of generated GBK text, a few distinct texts in turn.
const BookChapters& GeneratedChapters() {
    static const BookChapters chapters = [] {
        BookChapters made;
        for (int k = 0; k < kBookChapters; ++k) {
            made.titles.push_back(Gbk("第") + IntToText(k + 1) + Gbk("章 风起云涌"));
        }
        for (int i = 0; i < kDistinctTexts; ++i) {
            made.texts.push_back(MakeChapterText(kChapterBytes, static_cast<std::uint32_t>(i + 1)));
        }
        return made;
    }();
    return chapters;
}

// The chapters of the latency run's novel as its download hands them to the book: each
// record without its title line and its last line end.
const BookChapters& DistantChapters() {
    static const BookChapters chapters = [] {
        BookChapters made;
        const testsites::NovelInfo& novel =
            NovelOf(DistantSites(), testsites::Site::B, kLatencyChapters);
        constexpr std::size_t kAfterTitle = 4;  // "\r\n\r\n"
        constexpr std::size_t kAfterText = 2;   // "\r\n"
        for (const testsites::ChapterInfo& chapter : DistantSites().Chapters(novel)) {
            made.titles.push_back(chapter.title);
            made.texts.push_back(chapter.record.substr(
                chapter.title.size() + kAfterTitle,
                chapter.record.size() - chapter.title.size() - kAfterTitle - kAfterText));
        }
        return made;
    }();
    return chapters;
}

// A book of `count` chapters from BeginNew to the finished book, timed with the memory it
// takes and its size.
void BuildEpub(benchmark::State& state, bool onShelf, int count) {
    const BookChapters& chapters = count == kBookChapters ? GeneratedChapters() : DistantChapters();
    const test::ScratchFolder folder;
    const std::filesystem::path target = folder.path() / "book.epub";
    BookInfo info;
    info.title = Gbk("九州风云录");
    info.author = Gbk("陆一笑");
    info.novelUrl = "http://127.0.0.1/45xs/1/1001/";
    RunMemory memory;
    std::uintmax_t bookBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        std::optional<Bookshelf> shelf;
        std::unique_ptr<ChapterSpool> spool;
        if (onShelf) {
            ShelfResult<Bookshelf> opening = Bookshelf::Open(folder.path() / "bookshelf.sqlite");
            std::optional<ShelfId> id;
            if (opening) {
                shelf.emplace(std::move(opening).value());
                if (const ShelfResult<ShelfId> put =
                        shelf->Put({info.title, Gbk("乐文"), info.novelUrl, info.author, target,
                                    BookFormat::kEpub})) {
                    id = *put;
                }
            }
            if (!id) {
                state.SkipWithError("the shelf cannot be opened");
                break;
            }
            spool = std::make_unique<ShelfChapterSpool>(*shelf, *id);
        } else {
            spool = std::make_unique<MemoryChapterSpool>();
        }
        memory.Start();
        state.ResumeTiming();

        std::unique_ptr<BookWriter> writer =
            MakeBookWriter(BookFormat::kEpub, target, info, spool.get());
        bool ok = writer->BeginNew().has_value();
        for (std::size_t k = 0; ok && k < static_cast<std::size_t>(count); ++k) {
            ok = writer
                     ->AddChapter(chapters.titles[k % chapters.titles.size()],
                                  chapters.texts[k % chapters.texts.size()])
                     .has_value();
        }
        ok = ok && writer->Finish().has_value();

        state.PauseTiming();
        memory.Stop();
        if (!ok) {
            state.SkipWithError("the book was not written");
        }
        std::error_code error;
        bookBytes = std::filesystem::file_size(target, error);
        state.ResumeTiming();
    }
    memory.Report(state);
    state.counters[kBookSizeCounter] = static_cast<double>(bookBytes) / kKilobyte;
    state.SetItemsProcessed(state.iterations() * count);
}

// One chapter's commit with every statement prepared for it and finalized after it.
bool CommitPreparingEach(SqliteConnection& db, ShelfId novel, const ShelfChapter& chapter,
                         TextHash hash) {
    if (!db.Execute("BEGIN IMMEDIATE")) {
        return false;
    }
    SqliteStatement size(db,
                         "UPDATE novel SET committed_size = ?2, committed_hash = ?3, "
                         "committed_tail = x'' WHERE id = ?1");
    size.BindInteger(1, novel);
    size.BindInteger(2, chapter.fileSize);
    size.BindInteger(3, hash);
    SqliteStatement row(db,
                        "INSERT OR REPLACE INTO chapter (novel, position, url, title, file_size) "
                        "VALUES (?1, ?2, ?3, ?4, ?5)");
    row.BindInteger(1, novel);
    row.BindInteger(2, chapter.position);
    BindShelfText(row, 3, chapter.url);
    BindShelfText(row, 4, chapter.title);
    row.BindInteger(5, chapter.fileSize);
    const bool done = size.Run() && db.Changes() > 0 && row.Run();
    return db.Execute(done ? "COMMIT" : "ROLLBACK") && done;
}

void CommitChapters(benchmark::State& state, bool kept) {
    const test::ScratchFolder folder;
    const std::filesystem::path file = folder.path() / "bookshelf.sqlite";
    ShelfResult<Bookshelf> shelf = Bookshelf::Open(file);
    SqliteConnection db(file);  // as the shelf's own: write-ahead log, a flush per checkpoint
    if (!shelf || !db.Execute("PRAGMA synchronous = NORMAL")) {
        state.SkipWithError("the shelf cannot be opened");
        return;
    }
    std::vector<ShelfChapter> chapters;
    for (int k = 0; k < kCommits; ++k) {
        chapters.push_back({k, "http://127.0.0.1/45xs/1/1001/" + std::to_string(k) + ".html",
                            Gbk("第") + IntToText(k + 1) + Gbk("章 风起云涌"), (k + 1) * 9000});
    }
    const ShelfNovel novel{Gbk("长夜行"), Gbk("乐文"),  "http://127.0.0.1/45xs/1/1001/",
                           Gbk("佚名"),   "长夜行.txt", BookFormat::kGbkText};
    for (auto _ : state) {
        state.PauseTiming();
        const ShelfId id = shelf->Put(novel).value_or(0);  // and its chapters gone
        state.ResumeTiming();
        for (const ShelfChapter& chapter : chapters) {
            const TextHash hash = static_cast<TextHash>(chapter.fileSize);
            const bool done = kept ? shelf->RecordChapter(id, chapter, hash) == true
                                   : CommitPreparingEach(db, id, chapter, hash);
            if (!done) {
                state.SkipWithError("a commit failed");
                break;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kCommits);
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
    RunMemory memory;
    for (auto _ : state) {
        state.PauseTiming();
        memory.Start();
        state.ResumeTiming();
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
        state.PauseTiming();
        memory.Stop();
        Sites().ClearRequests();
        state.ResumeTiming();
    }
    memory.Report(state);
    state.SetItemsProcessed(state.iterations() * (kChapters + 1));
    state.counters["bytes_per_novel"] =
        static_cast<double>(bytes) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

// The stand-in's own share of a loopback page: the same pages made and answered by the server
// code, with nothing sent over a socket, so its cost can be subtracted from both runs above.
void StandInAlone(benchmark::State& state, testsites::Site site) {
    const std::vector<std::string> urls = PageUrls(Sites(), NovelOf(Sites(), site, kChapters));
    std::size_t bytes = 0;
    RunMemory memory;
    for (auto _ : state) {
        state.PauseTiming();
        memory.Start();
        state.ResumeTiming();
        for (const std::string& url : urls) {
            bytes += Sites().AnswerWithoutNetwork(url).size();
        }
        state.PauseTiming();
        memory.Stop();
        state.ResumeTiming();
    }
    memory.Report(state);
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

// What every repetition measured besides its time: the lowest and highest value of each counter.
struct CounterRange {
    double lowest = 0;
    double highest = 0;
};

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) {
                continue;
            }
            const std::string& name = run.run_name.function_name;
            times_[name].push_back(run.GetAdjustedRealTime());
            for (const auto& [counter, value] : run.counters) {
                const auto [range, added] =
                    counters_[name].try_emplace(counter, CounterRange{value, value});
                if (!added) {
                    range->second.lowest = std::min(range->second.lowest, value.value);
                    range->second.highest = std::max(range->second.highest, value.value);
                }
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        PrintLoopback(out);
        PrintLatency(out);
        PrintBooks(out);
        PrintShelfUpdateFigures(out, times_);
        PrintMemory(out);
    }

  private:
    // Whether a run whose name starts with `prefix` has times.
    bool AnyRun(std::string_view prefix) const {
        return std::any_of(times_.begin(), times_.end(), [&](const auto& run) {
            return run.first.starts_with(prefix) && !run.second.empty();
        });
    }
    const std::vector<double>* Times(const std::string& name) const {
        const auto found = times_.find(name);
        return found != times_.end() && !found->second.empty() ? &found->second : nullptr;
    }
    std::optional<CounterRange> Counter(const std::string& name, const std::string& counter) const {
        const auto run = counters_.find(name);
        if (run == counters_.end()) {
            return std::nullopt;
        }
        const auto found = run->second.find(counter);
        return found != run->second.end() ? std::optional(found->second) : std::nullopt;
    }

    void PrintLoopback(std::ostream& out) const {
        if (!AnyRun("Novel")) {
            return;
        }
        out << "\nLoopback, " << kChapters
            << " chapters: download time over plain curl requests of the same pages on one kept "
               "connection:\n";
        for (const char* site : {"SiteA", "SiteB"}) {
            const std::vector<double>* ours = Times(std::string("Novel") + site + "/vazoz");
            const std::vector<double>* curl = Times(std::string("Novel") + site + "/curl");
            const std::vector<double>* alone = Times(std::string("Novel") + site + "/stand-in");
            if (ours == nullptr || curl == nullptr) {
                continue;
            }
            out << "  " << site << "  fastest " << std::fixed << std::setprecision(2)
                << Fastest(*ours) / Fastest(*curl) << "x, median " << Median(*ours) / Median(*curl)
                << "x (" << std::setprecision(0) << Median(*ours) << " ms against " << Median(*curl)
                << " ms)";
            if (alone != nullptr) {
                out << "; the stand-in alone takes " << 100.0 * Median(*alone) / Median(*curl)
                    << "% of the curl time";
            }
            out << "\n";
        }
    }

    void PrintLatency(std::ostream& out) const {
        if (!AnyRun("Distant/")) {
            return;
        }
        const double rtt = static_cast<double>(kRoundTrip.count());
        out << "\nRound trip " << kRoundTrip.count() << " ms, " << kLatencyChapters
            << " chapters (同时下载章节数 N), median time and its limit:\n"
            << "  N   time ms   limit ms (1 round trip a page / N)   ratio   least ms (list, "
               "connections, rounds)   ratio   limit ms (2 round trips a page)   ratio\n";
        for (int parallel : kParallelRuns) {
            const std::vector<double>* ours = Times(DistantName(parallel, BookFormat::kGbkText));
            if (ours == nullptr) {
                continue;
            }
            const double time = Median(*ours);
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
        const std::vector<double>* text = Times(DistantName(kEpubParallel, BookFormat::kGbkText));
        const std::vector<double>* epub = Times(DistantName(kEpubParallel, BookFormat::kEpub));
        if (text != nullptr && epub != nullptr) {
            out << "  EPUB instead of text at N = " << kEpubParallel << ": " << std::setprecision(0)
                << Median(*epub) << " ms (" << Fastest(*epub) << "–" << Slowest(*epub)
                << ") against " << Median(*text) << " ms (" << Fastest(*text) << "–"
                << Slowest(*text) << "): " << std::setprecision(2) << Median(*epub) / Median(*text)
                << "x, +" << std::setprecision(0) << Median(*epub) - Median(*text) << " ms";
            if (const auto size =
                    Counter(DistantName(kEpubParallel, BookFormat::kEpub), kBookSizeCounter)) {
                out << "; the book " << size->highest << " KB";
            }
            out << "\n";
        }
        const std::vector<double>* keptRuns = Times("Commit/kept");
        const std::vector<double>* freshRuns = Times("Commit/prepared-each-time");
        if (keptRuns != nullptr && freshRuns != nullptr) {
            const std::vector<double>& kept = *keptRuns;
            const std::vector<double>& fresh = *freshRuns;
            const double perChapter = 1000.0 / kCommits;  // ms per run to µs per chapter
            out << "\nOne chapter's commit on the shelf (" << kCommits
                << " a run), median: statements kept prepared " << std::setprecision(1)
                << Median(kept) * perChapter << " us, prepared for each commit "
                << Median(fresh) * perChapter << " us (" << std::setprecision(2)
                << Median(kept) / Median(fresh) << "x); fastest " << std::setprecision(1)
                << *std::min_element(kept.begin(), kept.end()) * perChapter << " us against "
                << *std::min_element(fresh.begin(), fresh.end()) * perChapter << " us\n";
        }
    }

    void PrintBooks(std::ostream& out) const {
        if (AnyRun("Epub/")) {
            PrintBigBooks(out);
        }
        const std::string small = EpubName("memory", kSmallBookChapters);
        if (const std::vector<double>* ours = Times(small)) {
            out << "\nEPUB of the " << kSmallBookChapters
                << " chapters of the latency run's novel, the writer alone: " << std::fixed
                << std::setprecision(1) << Median(*ours) << " ms (" << Fastest(*ours) << "–"
                << Slowest(*ours) << ")";
            if (const auto size = Counter(small, kBookSizeCounter)) {
                out << ", the book " << std::setprecision(0) << size->highest << " KB";
            }
            out << "\n";
        }
    }

    void PrintBigBooks(std::ostream& out) const {
        out << "\nEPUB of " << kBookChapters << " chapters of " << kChapterBytes / 1024
            << " KB GBK each: median time, the highest peak of the process while it was built, "
               "and its rise above the size before (what the book itself took), against a "
               "budget of "
            << std::fixed << std::setprecision(0) << kBookMemoryBudgetMb << " MB:\n";
        for (const char* spool : {"shelf", "memory"}) {
            const std::string name = EpubName(spool, kBookChapters);
            const std::vector<double>* ours = Times(name);
            const std::optional<CounterRange> peak = Counter(name, kPeakCounter);
            const std::optional<CounterRange> rise = Counter(name, kRiseCounter);
            if (ours == nullptr || !peak || !rise) {
                continue;
            }
            out << "  chapters waiting "
                << (std::string(spool) == "shelf" ? "on the shelf" : "in memory") << ": "
                << std::setprecision(0) << Median(*ours) << " ms, peak " << std::setprecision(1)
                << peak->highest << " MB (rise " << rise->highest << " MB), "
                << (rise->highest < kBookMemoryBudgetMb ? "within" : "OVER") << " the budget";
            if (const auto size = Counter(name, kBookSizeCounter)) {
                out << "; the book " << std::setprecision(0) << size->highest << " KB";
            }
            out << "\n";
        }
    }

    // Every run's memory, from the counters whose names end in "_MB": the lowest and highest
    // over its repetitions.
    void PrintMemory(std::ostream& out) const {
        out << "\nPeak memory of each run, lowest–highest over its repetitions (peak_MB: the "
               "process during the run, stand-in included; rise_MB: above its size at the "
               "start; process_peak_MB: each vazoz-cli process; processes_summed_MB: all of "
               "them together):\n"
            << std::fixed << std::setprecision(1);
        for (const auto& [name, counters] : counters_) {
            std::string line;
            for (const auto& [counter, range] : counters) {
                if (!counter.ends_with("_MB")) {
                    continue;
                }
                std::ostringstream figure;
                figure << std::fixed << std::setprecision(1) << "  " << counter << " "
                       << range.lowest << "–" << range.highest;
                line += figure.str();
            }
            if (!line.empty()) {
                out << "  " << std::left << std::setw(28) << name << std::right << line << "\n";
            }
        }
        out << "Peak memory of the whole process (every run above and what came between them): "
            << std::setprecision(1)
            << static_cast<double>(RunMemory::ProcessPeakBytes()) / kMegabyte << " MB\n";
    }

    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, std::map<std::string, CounterRange>> counters_;
};

// The shelf of the update run from "--shelf_novels=N", taken out of the arguments.
int TakeShelfNovels(std::vector<char*>& args) {
    int novels = kShelfNovels;
    for (auto arg = args.begin(); arg != args.end(); ++arg) {
        const std::string_view text(*arg);
        if (text.starts_with(kShelfNovelsFlag)) {
            const std::string_view number = text.substr(kShelfNovelsFlag.size());
            std::from_chars(number.data(), number.data() + number.size(), novels);
            args.erase(arg);
            break;
        }
    }
    return novels;
}

}  // namespace
}  // namespace vazoz::bench

int main(int argc, char** argv) {
    using namespace vazoz::bench;
    using vazoz::BookFormat;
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
    auto distant = [](int parallel, BookFormat format) {
        benchmark::RegisterBenchmark(DistantName(parallel, format).c_str(), DistantDownload,
                                     parallel, format)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(kLatencyRepetitions);
    };
    for (int parallel : kParallelRuns) {
        distant(parallel, BookFormat::kGbkText);
    }
    distant(kEpubParallel, BookFormat::kEpub);
    for (const auto& [spool, onShelf, chapters] : {std::tuple{"shelf", true, kBookChapters},
                                                   {"memory", false, kBookChapters},
                                                   {"memory", false, kSmallBookChapters}}) {
        benchmark::RegisterBenchmark(EpubName(spool, chapters).c_str(), BuildEpub, onShelf,
                                     chapters)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(kBookRepetitions);
    }
    for (const auto& [name, kept] : {std::pair{"kept", true}, {"prepared-each-time", false}}) {
        benchmark::RegisterBenchmark((std::string("Commit/") + name).c_str(), CommitChapters, kept)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(kCommitRepetitions);
    }
    std::vector<char*> args(argv, argv + argc);
    RegisterShelfUpdateRuns(TakeShelfNovels(args));
    // What the runs share is made first, so that every run starts from the same process and
    // its peak is comparable, whatever ran before it.
    Sites();
    DistantSites();
    GeneratedChapters();
    DistantChapters();
    // Repetitions of the download and of its baseline alternate, so that a change in the load
    // of the machine or the stand-in meets both alike.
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
    EndShelfUpdateRuns();
    curl_global_cleanup();
    return 0;
}
