// What a download and an update of a novel share: the shelf a job records on, the frame of its
// novels, and the loop that fetches chapters, writes each into the book and then commits it on
// the shelf.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/result_table.h"
#include "book/book_writer.h"
#include "download/download_chapters.h"
#include "download/download_environment.h"
#include "download/download_sink.h"
#include "jobs/job_context.h"
#include "jobs/novel_end.h"
#include "net/stop.h"
#include "shelf/bookshelf.h"
#include "shelf/novel_lock.h"
#include "shelf/shelf_chapter_spool.h"
#include "text/expected.h"
#include "text/run_outcome.h"

namespace vazoz {

// The shelf of a job. A shelf that cannot be opened, or fails later, is reported once in the
// log and the job goes on without it.
class JobShelf {
  public:
    // Opens the environment's shelf file, or the one in the cache folder.
    explicit JobShelf(const DownloadEnvironment& env);
    // The same shelf on a connection of its own, for a novel of `job` worked on beside the
    // others: a fault is reported once for the whole job, and once one connection failed the
    // job goes on without the shelf on all of them.
    JobShelf(const DownloadEnvironment& env, const JobShelf& job);
    // It stays where it is: the spools it made refer to it.
    JobShelf(const JobShelf&) = delete;
    JobShelf& operator=(const JobShelf&) = delete;

    // null when there is no shelf (any more); reports the first fault not reported yet, that
    // of the opening or of a call (see Value, Note and SpoolOf), first. A shelf that failed is
    // not used again, but it lives as long as the job: an EPUB's spool in progress still
    // refers to it.
    Bookshelf* Use(DownloadSink& sink);
    // The same shelf without reporting a fault: the next Use reports it.
    Bookshelf* Peek();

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
    // The lock held while a new book's name is chosen and its novel put on the shelf under it
    // (see NamingLock); waits for another job's.
    NamingLock LockNaming() const;

    // Whether the shelf's file could be opened (its fault is reported by the next Use).
    bool Opened() const { return shelf_.has_value(); }

  private:
    // What the connections of one job to the shelf share.
    struct Standing {
        std::atomic<bool> failed = false;  // the job goes on without the shelf
        std::atomic<bool> reported = false;
    };
    JobShelf(const DownloadEnvironment& env, std::shared_ptr<Standing> standing);

    // The first fault stays until a Use reports it: a call that works afterwards does not
    // make the shelf sound again.
    void Keep(const ShelfFault& fault);
    void Report(DownloadSink& sink, const Text& problem);

    std::filesystem::path file_;
    std::filesystem::path lockFile_;
    std::optional<Bookshelf> shelf_;
    std::optional<ShelfFault> fault_;  // of the opening, or of a call, not reported yet
    std::shared_ptr<Standing> standing_;
};

// The chapter list of the novel at `url`, fetched on the job's first connection, or how the
// novel ends without it: stopped with `before` saved, or failed with the list page's fault, or
// with UnknownSource when `source` (named `sourceName`) is null.
Expected<ChapterList, NovelEnd> FetchNovelList(const BookSource* source, const Text& sourceName,
                                               const Text& url, NovelVariables& variables,
                                               SavedChapters before, const JobContext& job);

// What the book says of the novel before its details are read: its title, bare author and
// address.
BookInfo BookInfoOf(const ResultRow& novel);

// The cover of the novel's EPUB, read from its details over `fetcher` as the details window
// reads them: empty unless it is a real picture (never the built-in no-cover one), and when
// the details do not arrive.
Bytes ReadCover(const ResultRow& novel, PageFetcher& fetcher, const StopToken& stop);

// The novel's book, and its entry on the shelf when it has one.
struct ShelvedBook {
    std::unique_ptr<BookWriter> writer;
    ShelfId novel = 0;   // meaningful only with a shelf
    int nextRecord = 0;  // the shelf position of the next chapter written
    // Where an EPUB's chapters wait on the shelf until the book is written; null for a text
    // file and for a book without a shelf.
    const ShelfChapterSpool* spool = nullptr;
};

// Why a book did not come out whole.
using BookFault = std::variant<BookFileFault, RemovedFromShelf, Incomplete>;
// Done with the number of chapters this run added; stopped with the chapters saved.
using BookEnd = RunOutcome<int, BookFault, SavedChapters>;

// How the novel ends when its book did not come out whole (stopped, incomplete, a file that
// failed). Only for an end that is not kDone.
NovelEnd Unfinished(const BookEnd& end);

// Fetches the chapters of `list` at `positions` (in that order, the order of the book) and
// hands each to the book; once it is written there it is committed on the shelf with the
// file's size and hash. With `coverOf` the book's cover is read from that novel's details on
// one of the job's connections while the chapters download (ReadCover), and given to the book
// before it is finished. Then the book is finished (or, after a stop or a failed write,
// abandoned as BookWriter::Abort says) and its entry marked whole or not and updated now; a
// whole novel that had nothing to add keeps the time of its last update.
//
// `variables` are the novel's; what its pages put is kept on the shelf as the book ends.
BookEnd WriteBook(const BookSource* source, NovelVariables& variables, const ChapterList& list,
                  const std::vector<int>& positions, ShelvedBook& book, const JobContext& job,
                  const ResultRow* coverOf = nullptr);

}  // namespace vazoz
