// What a download and an update of a novel share: the connections a job keeps from novel to
// novel, the shelf it records on, the log's novel lines, and the loop that fetches chapters,
// writes each into the book and then commits it on the shelf.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/result_table.h"
#include "book/book_writer.h"
#include "download/download_chapters.h"
#include "download/download_environment.h"
#include "download/download_sink.h"
#include "download/download_tuning.h"
#include "net/page_fetcher.h"
#include "net/stop.h"
#include "shelf/bookshelf.h"
#include "shelf/novel_lock.h"
#include "shelf/shelf_chapter_spool.h"

namespace vazoz {

// How hard a job tries, and one fetcher per parallel chapter, whose connections stay open from
// novel to novel.
struct JobNetwork {
    DownloadTuning tuning;
    std::vector<PageFetcher> fetchers;
};

JobNetwork MakeJobNetwork(const DownloadEnvironment& env);

// The shelf of a job. A shelf that cannot be opened, or fails later, is reported once in the
// log and the job goes on without it.
class JobShelf {
  public:
    // Opens the environment's shelf file, or the one in the cache folder.
    explicit JobShelf(const DownloadEnvironment& env);
    // It stays where it is: the spools it made refer to it.
    JobShelf(const JobShelf&) = delete;
    JobShelf& operator=(const JobShelf&) = delete;

    // null when there is no shelf (any more); reports the first fault not reported yet, that
    // of the opening or of a call (see Value, Note and SpoolOf), first. A shelf that failed is
    // not used again, but it lives as long as the job: an EPUB's spool in progress still
    // refers to it.
    Bookshelf* Use(DownloadSink& sink);

    // The value of a call on the shelf, or `otherwise` when it failed; the next Use reports
    // its fault.
    template <class T>
    T Value(ShelfResult<T> result, std::type_identity_t<T> otherwise) {
        Note(result);
        return result ? std::move(result).value() : std::move(otherwise);
    }
    // The same for a call whose value is not needed.
    template <class T>
    void Note(const ShelfResult<T>& result) {
        if (!result) {
            Keep(result.error());
        }
    }

    // The spool of the EPUB chapters of `novel` on `shelf` (the one Use gave), whose faults the
    // next Use reports as those of every other call.
    ShelfChapterSpool SpoolOf(Bookshelf& shelf, ShelfId novel);

    // The lock of the novel `source` + `url` beside the shelf's file (see NovelLock); taken
    // also when the shelf itself cannot be used, so that its book is still guarded.
    NovelLock Lock(const Text& source, const Text& url) const;

  private:
    // The first fault stays until a Use reports it: a call that works afterwards does not
    // make the shelf sound again.
    void Keep(const ShelfFault& fault);
    void Report(DownloadSink& sink, const Text& problem);

    std::filesystem::path file_;
    std::filesystem::path lockFile_;
    std::optional<Bookshelf> shelf_;
    std::optional<ShelfFault> fault_;  // of the opening, or of a call, not reported yet
    bool failed_ = false;              // the job goes on without the shelf
    bool reported_ = false;
};

// How one novel of a job ended.
struct NovelEnd {
    bool whole = false;    // the book holds every chapter of the list
    bool stopped = false;  // a stop request came: only the closing line is reported
    Text logLine;          // the novel's closing line
};

// The frame every job over several novels shares: the bar's maximum and the "k\total" label,
// `novel(i)` for i = 0..count-1 in order (it logs its own first line; nullopt for a novel
// dealt with silently), each novel's closing line, the bar and the label after each, and the
// "共用时：" line at the end. After a stop only the closing line of the novel it came upon is
// reported (DownloadSink::AppendLogAtStop). Returns the number of novels that came out whole.
int RunNovels(int count, DownloadSink& sink, const DownloadEnvironment& env, const StopToken& stop,
              const std::function<std::optional<NovelEnd>(int)>& novel);

// What the shelf holds of a novel before its list arrives: the chapters saved and those listed
// at the last look (none of either for a new download).
struct SavedChapters {
    int saved = 0;
    int listed = 0;
};

// How a novel ends that another job is writing (its lock is held elsewhere):
// "《title》正在由另一个下载写入", and nothing of it is touched. It is not whole as far as this
// job goes, and no failure of the book either.
NovelEnd WrittenElsewhere(const DownloadEnvironment& env, const Text& title);

// The chapter list of `novel`, fetched on the job's first connection, or how the novel ends
// without it: after a stop (StoppedEnd with `before`), or with
// "《title》下载失败：目录页（<reason>）".
struct NovelList {
    std::optional<ChapterList> chapters;
    NovelEnd end;  // when there are no chapters
};
NovelList FetchNovelList(const BookSource* source, const Text& url, const Text& title,
                         SavedChapters before, const DownloadEnvironment& env, JobNetwork& network,
                         const StopToken& stop);

// "[stamp]"
Text Stamp(const DownloadEnvironment& env);
// "[stamp]《title》" + what + "\r\n"; `what` is GBK.
Text NovelLine(const DownloadEnvironment& env, const Text& title, std::string_view what);
// "[stamp]无法写入文件：<path>（<reason>）\r\n"
Text FileFailureLine(const DownloadEnvironment& env, const std::filesystem::path& path,
                     FileFault fault);
// How a novel ends when a stop comes upon it: "[stamp]《title》已停止：已保存 K/N 章\r\n", K
// chapters saved (in the file, or for an EPUB on the shelf) of the N the list holds.
NovelEnd StoppedEnd(const DownloadEnvironment& env, const Text& title, SavedChapters saved);

// What the book says of the novel. For an EPUB the novel's details are read first, as the
// details window reads them: the author, and the cover when it is a real picture (never the
// built-in no-cover one).
BookInfo ReadBookInfo(const ResultRow& novel, BookFormat format, const StopToken& stop);

// The novel's book, and its entry on the shelf when it has one.
struct ShelvedBook {
    std::unique_ptr<BookWriter> writer;
    ShelfId novel = 0;   // meaningful only with a shelf
    int nextRecord = 0;  // the shelf position of the next chapter written
    Text title;          // for the log
    // Where an EPUB's chapters wait on the shelf until the book is written; null for a text
    // file and for a book without a shelf.
    const ShelfChapterSpool* spool = nullptr;
};

struct BookEnd {
    enum class Kind { kWhole, kIncomplete, kStopped, kFileFailed };

    Kind kind = Kind::kWhole;
    int added = 0;  // chapters written by this run
    Text logLine;   // every kind but kWhole: the novel's closing line
};

// How the novel ends when its book did not come out whole (stopped, incomplete, a file that
// failed); nullopt when it did, and the caller writes its own closing line.
std::optional<NovelEnd> UnlessWhole(const BookEnd& end);

// Fetches the chapters of `list` at `positions` (in that order, the order of the book) and
// hands each to the book; once it is written there it is committed on the shelf with the
// file's size and hash. Then the book is finished (or, after a stop or a failed write,
// abandoned as BookWriter::Abort says) and its entry marked whole or not and updated now; a
// whole novel that had nothing to add keeps the time of its last update.
BookEnd WriteBook(const BookSource* source, const ChapterList& list,
                  const std::vector<int>& positions, ShelvedBook& book, JobShelf& shelf,
                  DownloadSink& sink, const DownloadEnvironment& env, JobNetwork& network,
                  const StopToken& stop);

}  // namespace vazoz
