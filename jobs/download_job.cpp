// The download job sits above the bookshelf: every novel it downloads is put on the shelf, so
// that an update can continue it.
#include "jobs/download_job.h"

#include <filesystem>
#include <system_error>

#include "book/book_destination.h"
#include "download/download_destination.h"
#include "download/stop_guarded_sink.h"
#include "jobs/log_names.h"
#include "jobs/novel_turn.h"
#include "jobs/novel_writing.h"
#include "jobs/novels_side_by_side.h"
#include "net/encoding.h"
#include "settings/paths.h"
#include "shelf/shelf_chapter_spool.h"
#include "sites/registry.h"

namespace vazoz {
namespace {

// False for a row of the selection that a refill of the table has taken away since.
bool TableHolds(const ResultTable& table, int row) {
    return row >= 1 && row < table.GridRowCount() && row - 1 < table.HiddenItemCount();
}

// Whether anything is at `path`: a file, a folder, or a link, also one that leads nowhere.
bool SomethingAt(const Text& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(FsPath(path), error));
}

// Where the novel's book goes in the download folder. A novel already on the shelf whose book
// of this kind is in that folder keeps its file; any other gets the plain name unless that is
// not free, then the names with the source. A name is not free when another novel of the shelf
// owns it (two novels of one title, from the two sites or by two authors) or when a file that
// is not the novel's own is there: one the user put there, or a book kept when its novel was
// taken off the shelf. Such a file is never written over.
Text BookPathOf(const ResultRow& novel, BookFormat format, JobShelf& shelf, Bookshelf* shelved,
                const Text& folder) {
    const std::string_view extension = BookFormatExtension(format);
    const std::size_t reservedBytes = WorkNameExtraBytes(format);
    const std::optional<ShelfEntry> own =
        shelved != nullptr ? shelf.Value(shelved->Find(novel.source, novel.url), std::nullopt)
                           : std::nullopt;
    if (own) {
        const Text file = FromFsPath(own->novel.file);
        if (own->novel.file.extension() == FsPath(Text(extension)) &&
            PathInFolder(folder, FromFsPath(own->novel.file.filename())) == file) {
            return file;
        }
    }
    return DistinctBookPath(
        folder, novel.title, novel.source, extension, reservedBytes, [&](const Text& path) {
            const std::optional<ShelfId> owner =
                shelved != nullptr ? shelf.Value(shelved->OwnerOfFile(FsPath(path)), std::nullopt)
                                   : std::nullopt;
            if (owner) {
                return !own || *owner != own->id;
            }
            return !(own && own->novel.file == FsPath(path)) && SomethingAt(path);
        });
}

// The novel's lock first (a novel that another job writes is left to it), the chapter list next,
// then the book (so a list that does not arrive leaves an earlier file alone), then its
// chapters, the cover of a book that shows one read beside them, and the closing line of one
// novel.
NovelEnd DownloadNovel(const ResultRow& novel, const JobContext& job) {
    const NovelLock lock = job.shelf.Lock(novel.source, novel.url);
    if (lock.HeldElsewhere()) {
        return NovelEnd::Failed(HeldElsewhere{});
    }
    const BookFormat format = job.settings.format.format;
    const SourceRef source = SourceFor(novel.source);
    // The novel's variables begin with what its search hit put.
    NovelVariables variables(source != nullptr ? source->HitVariables(novel.url)
                                               : VariableValues());
    const Expected<ChapterList, NovelEnd> list =
        FetchNovelList(source.get(), novel.source, novel.url, variables, {}, job);
    if (!list) {
        return list.error();
    }
    const Text extension(BookFormatExtension(format));
    const BookInfo info = BookInfoOf(novel);
    // Names and shelf entries are claimed in the job's order, as by one novel after the other.
    if (job.stop.stop_requested() || (job.turn != nullptr && !job.turn->Await(job.stop))) {
        return NovelEnd::Stopped({0, static_cast<int>(list->urls.size())});
    }
    // No other job, of this process or another, chooses a name until this novel is on the
    // shelf under the one it takes.
    NamingLock naming = job.shelf.LockNaming();
    const Text path =
        BookPathOf(novel, format, job.shelf, job.shelf.Use(job.sink), job.settings.folder);
    if (job.env.afterBookNamed) {
        job.env.afterBookNamed(FsPath(path));
    }
    CreateFolderOf(FsPath(path));

    // The book is begun before the shelf entry changes: a file that cannot be opened leaves the
    // entry, and the book it names, as they were.
    ShelvedBook book{MakeBookWriter(format, FsPath(path), info, nullptr), 0, 0};
    if (const BookStep begun = book.writer->BeginNew(); !begun) {
        return NovelEnd::Failed(BookFileFault{book.writer->Path(), begun.error()});
    }
    std::optional<ShelfChapterSpool> spool;
    if (Bookshelf* shelved = job.shelf.Use(job.sink)) {
        const ShelfResult<ShelfId> id =
            shelved->Put({novel.title, novel.source, novel.url, info.author, FsPath(path), format,
                          source != nullptr ? source->SourceUrl() : Text(),
                          VariablesText(variables.Snapshot())});
        job.shelf.Note(id);
        if (id) {
            book.novel = *id;
            if (book.writer->Spools()) {
                // The chapters wait on the novel's shelf entry until the book is written; what
                // an earlier download left there is dropped.
                spool.emplace(job.shelf.SpoolOf(*shelved, *id));
                book.spool = &*spool;
                if (const BookStep moved = book.writer->KeepChaptersIn(*spool); !moved) {
                    return NovelEnd::Failed(BookFileFault{book.writer->Path(), moved.error()});
                }
            }
        }
        job.shelf.Use(job.sink);
    }
    naming.Release();
    if (job.turn != nullptr) {
        job.turn->Pass();
    }
    std::vector<int> positions(list->urls.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        positions[i] = static_cast<int>(i);
    }
    const BookEnd end = WriteBook(source.get(), variables, *list, positions, book, job,
                                  book.writer->WantsCover() ? &novel : nullptr);
    if (end.End() != RunEnd::kDone) {
        return Unfinished(end);
    }
    // The usual line names the file only when the title could not be the file's name.
    NovelDone done;
    if (FromFsPath(FsPath(path).filename()) != novel.title + extension) {
        done.savedAs = path;
    }
    return NovelEnd::Done(std::move(done));
}

}  // namespace

int DownloadJob(const ResultTable& table, SelectionRange range, DownloadSink& windowSink,
                const DownloadEnvironment& env, StopToken stop) {
    StopGuardedSink sink(windowSink, stop);
    const JobSettings settings = ResolveJobSettings(env);
    JobGate gate(settings.tuning);
    JobNetwork network = MakeJobNetwork(settings.tuning, gate);
    JobShelf shelf(env);
    const JobContext job{sink, env, settings, network, shelf, stop};
    if (!settings.format.invalidSetting.empty()) {
        sink.AppendLog(Stamp(env) + Gbk("输出格式无效：") + settings.format.invalidSetting +
                       Gbk("，按 TXT 保存\r\n"));
    }
    // The rows as they are when the job starts: what every novel is, and where it is fetched.
    std::vector<std::optional<ResultRow>> rows;
    std::vector<NovelPlan> plans;
    std::vector<std::optional<JobNovel>> named;
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        rows.push_back(TableHolds(table, row) ? std::optional(ReadRow(table, row)) : std::nullopt);
        plans.push_back(rows.back() ? PlanOf(rows.back()->source, rows.back()->url) : NovelPlan{});
        named.push_back(rows.back() ? std::optional(JobNovel{rows.back()->title,
                                                             rows.back()->source, rows.back()->url})
                                    : std::nullopt);
    }
    const std::vector<NovelName> names = LogNames(named, shelf);
    return RunNovels(
        plans, job, gate, [&](int i, const JobContext& own) -> std::optional<NovelRun> {
            const std::optional<ResultRow>& novel = rows[static_cast<std::size_t>(i)];
            if (!novel) {
                return std::nullopt;
            }
            const NovelName& name = names[static_cast<std::size_t>(i)];
            own.sink.AppendLog(Stamp(env) + Gbk("正在下载：") + LogName(name) + "\r\n");
            return NovelRun{name, DownloadNovel(*novel, own)};
        });
}

ProgressJob DownloadProgressJob(std::shared_ptr<const ResultTable> table, SelectionRange range,
                                DownloadEnvironment env) {
    return [table = std::move(table), range, env = std::move(env)](DownloadSink& sink,
                                                                   StopToken stop) {
        DownloadJob(*table, range, sink, env, std::move(stop));
    };
}

}  // namespace vazoz
