#include "jobs/novel_writing.h"

#include <chrono>

#include "book/cover_picture.h"
#include "catalogue/novel_details.h"
#include "jobs/chapter_group.h"
#include "net/encoding.h"
#include "settings/paths.h"

namespace vazoz {
namespace {

ShelfResult<Bookshelf> OpenJobShelf(const DownloadEnvironment& env) {
    if (env.shelfFile.empty()) {
        return OpenDefaultShelf();
    }
    return Bookshelf::Open(env.shelfFile);
}

std::filesystem::path JobShelfFile(const DownloadEnvironment& env) {
    return env.shelfFile.empty() ? DefaultShelfFile() : env.shelfFile;
}

std::chrono::sys_seconds Now() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

// A search row's author reads "作者：<name>" (site B's with a carriage return after it); a
// book names the bare author.
Text BareAuthor(Text author) {
    const Text& label = Gbk("作者：");
    if (author.starts_with(label)) {
        author.erase(0, label.size());
    }
    while (!author.empty() && (author.back() == '\r' || author.back() == '\n')) {
        author.pop_back();
    }
    return author;
}

}  // namespace

BookInfo BookInfoOf(const ResultRow& novel) {
    return {novel.title, BareAuthor(novel.author), novel.url, {}};
}

Bytes ReadCover(const ResultRow& novel, PageFetcher& fetcher, const StopToken& stop) {
    NovelDetails details = FetchNovelDetails(novel, fetcher, stop);
    if (details.coverMissing || !CoverPictureOf(details.cover.raw) ||
        details.cover == PlaceholderCover()) {
        return {};
    }
    return std::move(details.cover);
}

JobShelf::JobShelf(const DownloadEnvironment& env) : JobShelf(env, nullptr) {}

JobShelf::JobShelf(const DownloadEnvironment& env, const JobShelf& job)
    : JobShelf(env, job.standing_) {}

JobShelf::JobShelf(const DownloadEnvironment& env, std::shared_ptr<Standing> standing)
    : file_(JobShelfFile(env)),
      lockFile_(NovelLockFile(file_)),
      standing_(standing ? std::move(standing) : std::make_shared<Standing>()) {
    ShelfResult<Bookshelf> opening = OpenJobShelf(env);
    if (opening) {
        shelf_.emplace(std::move(opening).value());
    } else {
        fault_ = opening.error();
    }
}

Bookshelf* JobShelf::Use(DownloadSink& sink) {
    if (fault_) {
        Report(sink, ShelfProblemText(file_, *fault_));
        fault_.reset();
        standing_->failed = true;
    }
    return shelf_ && !standing_->failed ? &*shelf_ : nullptr;
}

Bookshelf* JobShelf::Peek() {
    return shelf_ && !fault_ && !standing_->failed ? &*shelf_ : nullptr;
}

void JobShelf::Keep(const ShelfFault& fault) {
    if (!fault_ && !standing_->failed) {
        fault_ = fault;
    }
}

ShelfChapterSpool JobShelf::SpoolOf(Bookshelf& shelf, ShelfId novel) {
    return ShelfChapterSpool(shelf, novel, [this](const ShelfFault& fault) { Keep(fault); });
}

NovelLock JobShelf::Lock(const Text& source, const Text& url) const {
    return NovelLock(lockFile_, source, url);
}

NamingLock JobShelf::LockNaming() const {
    return NamingLock(lockFile_);
}

void JobShelf::Report(DownloadSink& sink, const Text& problem) {
    if (!standing_->reported.exchange(true)) {
        sink.AppendLog(problem + "\r\n");
    }
}

Expected<ChapterList, NovelEnd> FetchNovelList(const BookSource* source, const Text& sourceName,
                                               const Text& url, NovelVariables& variables,
                                               SavedChapters before, const JobContext& job) {
    if (source == nullptr) {
        return Unexpected(NovelEnd::Failed(UnknownSource{sourceName}));
    }
    ListFetch list = FetchChapterList(source, url, variables, job.network.fetchers.front(), job.env,
                                      job.settings.tuning, job.stop);
    switch (list.End()) {
        case RunEnd::kDone:
            return std::move(list).Value();
        case RunEnd::kStopped:
            return Unexpected(NovelEnd::Stopped(before));
        case RunEnd::kFailed:
            break;
    }
    return Unexpected(NovelEnd::Failed(ListPageFault{list.Why()}));
}

namespace {

// Why the book could not be written. Chapters that wait on the shelf are gone with the novel's
// entry when someone took it off the shelf meanwhile: that is said, not a file's failure.
BookFault BookFailure(const ShelvedBook& book, FileFault fault) {
    if (book.spool != nullptr && book.spool->NovelRemoved()) {
        return RemovedFromShelf{};
    }
    return BookFileFault{book.writer->Path(), fault};
}

// A book's fault as the fault of its novel.
struct AsNovelFault {
    template <class Fault>
    NovelFault operator()(const Fault& fault) const {
        return fault;
    }
};

}  // namespace

NovelEnd Unfinished(const BookEnd& end) {
    if (end.End() == RunEnd::kStopped) {
        return NovelEnd::Stopped(end.HowFar());
    }
    return NovelEnd::Failed(std::visit(AsNovelFault{}, end.Why()));
}

BookEnd WriteBook(const BookSource* source, NovelVariables& variables, const ChapterList& list,
                  const std::vector<int>& positions, ShelvedBook& book, const JobContext& job,
                  const ResultRow* coverOf) {
    DownloadSink& sink = job.sink;
    JobShelf& shelf = job.shelf;
    const DownloadEnvironment& env = job.env;
    const int listed = static_cast<int>(list.urls.size());
    BookWriter& writer = *book.writer;
    // A novel that was whole and gets nothing new keeps the time it last changed.
    bool alreadyWhole = false;
    if (Bookshelf* shelved = shelf.Use(sink)) {
        if (positions.empty()) {
            const std::optional<ShelfEntry> entry =
                shelf.Value(shelved->Entry(book.novel), std::nullopt);
            alreadyWhole = entry && entry->complete;
        }
        shelf.Note(shelved->SetListedCount(book.novel, listed));
        if (!positions.empty()) {
            shelf.Note(shelved->SetComplete(book.novel, false));
        }
    }
    ChapterList wanted;
    for (const int position : positions) {
        wanted.urls.push_back(list.urls[static_cast<std::size_t>(position)]);
        wanted.titles.push_back(list.titles[static_cast<std::size_t>(position)]);
    }
    ChaptersEnd chapters = ChaptersEnd::Done(0);
    FileFault writeFault;  // of the chapter the book refused
    // Given to the book only once the chapters' workers have ended: none of them touches it.
    Bytes cover;
    BesideChapters readCover;
    if (coverOf != nullptr) {
        // Only a stop of the job cuts it short, so that a book finished after a chapter failed
        // still has its cover.
        readCover = [&](PageFetcher& fetcher) { cover = ReadCover(*coverOf, fetcher, job.stop); };
    }
    if (source != nullptr && !wanted.urls.empty()) {
        const bool showChapters = job.settings.tuning.showChapters;
        // Every complete chapter passes here, in book order: written, then reported; its row
        // is committed with the group it joins, always after its record is in the file.
        ChapterGroup group(shelf, book.novel);
        auto keep = [&](int index, const Text& title, const Text& cleanText) {
            const ChapterAdded added = writer.AddChapter(title, cleanText);
            if (!added) {
                writeFault = added.error();
                group.Commit();
                return false;
            }
            if (env.afterChapterWritten) {
                env.afterChapterWritten(book.nextRecord);
            }
            if (Bookshelf* shelved = shelf.Use(sink)) {
                const std::optional<BookCheckpoint>& checkpoint = *added;
                const std::int64_t size =
                    checkpoint ? static_cast<std::int64_t>(checkpoint->size) : 0;
                const std::optional<TextHash> hash =
                    checkpoint ? std::optional<TextHash>(checkpoint->hash) : std::nullopt;
                // A failure is reported by the next Use, and the shelf is used no more.
                group.Add(
                    *shelved,
                    {book.nextRecord, wanted.urls[static_cast<std::size_t>(index)], title, size},
                    hash);
            } else {
                group.Commit();
            }
            ++book.nextRecord;
            if (showChapters) {
                sink.AppendLog(Gbk("章节：") + title + Gbk(" 下载完成\r\n"));
            }
            return true;
        };
        // A pause of the download (a retry's wait, no chapter for a while) commits the group, so
        // that a kill meanwhile loses no chapter that is whole in the book.
        const KeeperPause pause{[&] { group.Commit(); }, ChapterGroup::kLongestWait};
        chapters = DownloadChapters(*source, variables, wanted, job.network.fetchers, sink,
                                    job.settings.tuning, keep, job.stop, readCover, pause);
        group.Commit();  // at the end, a stop or a failure alike
    } else if (readCover) {
        readCover(job.network.fetchers.front());
        // A stop while they are read leaves the book as a stop among the chapters does.
        if (job.stop.stop_requested()) {
            chapters = ChaptersEnd::Stopped();
        }
    }
    if (coverOf != nullptr) {
        writer.SetCover(std::move(cover));
    }
    // What the list and the chapters put stays with the novel for its next update, however the
    // chapters ended.
    if (variables.Changed()) {
        if (Bookshelf* shelved = shelf.Use(sink)) {
            shelf.Note(shelved->SetVariables(book.novel, VariablesText(variables.Snapshot())));
        }
    }
    if (chapters.End() == RunEnd::kStopped) {
        writer.Abort();  // a text file keeps its complete records, an EPUB its spool
        return BookEnd::Stopped({book.nextRecord, listed});
    }
    if (chapters.End() == RunEnd::kFailed &&
        std::holds_alternative<ChapterRefused>(chapters.Why())) {
        writer.Abort();
        // An EPUB's chapters wait on the shelf: when that is what failed, its own line comes
        // first.
        shelf.Use(sink);
        return BookEnd::Failed(BookFailure(book, writeFault));
    }
    if (const BookStep finished = writer.Finish(); !finished) {
        return BookEnd::Failed(BookFailure(book, finished.error()));
    }
    const bool whole = chapters.End() == RunEnd::kDone;
    if (Bookshelf* shelved = shelf.Use(sink)) {
        if (shelf.Value(shelved->SetComplete(book.novel, whole), false) && !alreadyWhole) {
            shelf.Note(shelved->SetUpdated(book.novel, Now()));
        }
        shelf.Use(sink);
    }
    if (!whole) {
        return BookEnd::Failed(Incomplete{{book.nextRecord, listed}});
    }
    return BookEnd::Done(chapters.Value());
}

}  // namespace vazoz
