#include "jobs/update_job.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>
#include <system_error>

#include "book/book_destination.h"
#include "download/stop_guarded_sink.h"
#include "jobs/log_names.h"
#include "jobs/novel_writing.h"
#include "jobs/novels_side_by_side.h"
#include "net/encoding.h"
#include "shelf/shelf_chapter_spool.h"
#include "sites/registry.h"

namespace vazoz {
namespace {

struct Missing {
    std::vector<int> positions;  // list positions to append, in list order
    bool listChanged = false;    // the written chapters are no longer the list's first ones
};

// A chapter is written when its URL is. Written chapters that are the first ones of the list
// leave the rest to append; otherwise the site renumbered or removed chapters, and every
// listed chapter not written is appended in list order.
Missing MissingChapters(const ChapterList& list, const std::vector<ShelfChapter>& written) {
    Missing missing;
    const bool prefix =
        written.size() <= list.urls.size() &&
        std::equal(written.begin(), written.end(), list.urls.begin(),
                   [](const ShelfChapter& chapter, const Text& url) { return chapter.url == url; });
    if (prefix) {
        for (std::size_t i = written.size(); i < list.urls.size(); ++i) {
            missing.positions.push_back(static_cast<int>(i));
        }
        return missing;
    }
    missing.listChanged = true;
    std::set<Text> urls;
    for (const ShelfChapter& chapter : written) {
        urls.insert(chapter.url);
    }
    for (std::size_t i = 0; i < list.urls.size(); ++i) {
        if (!urls.contains(list.urls[i])) {
            missing.positions.push_back(static_cast<int>(i));
        }
    }
    return missing;
}

// The title of the chapter whose record would come next in the book, if any.
std::optional<std::string_view> NextTitle(const ChapterList& list, const Missing& missing) {
    if (missing.positions.empty()) {
        return std::nullopt;
    }
    return list.titles[static_cast<std::size_t>(missing.positions.front())];
}

// Whether the book is no longer what the shelf committed of it (BookWriter::HoldsCommitted).
bool BookChanged(const ShelfEntry& entry, const BookWriter& writer, JobShelf& shelf,
                 Bookshelf& shelved, std::optional<std::string_view> nextTitle) {
    if (entry.chaptersWritten == 0) {
        return false;
    }
    return !writer.HoldsCommitted(
        {entry.chaptersWritten, shelf.Value(shelved.Committed(entry.id), std::nullopt), nextTitle});
}

// Moves a changed book out of the way of its new download, to BackupPathOf(file) (replacing an
// older one there); the fault when it stays where it is.
BookStep KeepAside(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error) ||
        std::rename(file.c_str(), BackupPathOf(file).c_str()) == 0) {
        return {};
    }
    return Unexpected(FileFault{errno});
}

// Where the book stood when the shelf committed its last chapter. An entry of an older shelf
// kept no hash; a text book reads its own back where it is cut.
BookCheckpoint CommittedCheckpoint(const ShelfEntry& entry, Bookshelf& shelf) {
    BookCheckpoint checkpoint{static_cast<std::uint64_t>(entry.committedSize), kEmptyTextHash};
    if (entry.committedSize > 0) {
        if (const std::optional<CommittedText> committed =
                shelf.Committed(entry.id).value_or(std::nullopt);
            committed && committed->hash) {
            checkpoint.hash = *committed->hash;
        }
    }
    return checkpoint;
}

ResultRow RowOf(const ShelfNovel& novel) {
    return {{}, novel.title, novel.author, {}, novel.url, novel.source};
}

NovelEnd UpdateNovel(ShelfEntry entry, const NovelName& name, const JobContext& job) {
    DownloadSink& sink = job.sink;
    JobShelf& shelf = job.shelf;
    const DownloadEnvironment& env = job.env;
    const ShelfNovel& novel = entry.novel;
    const SourceRef source = SourceFor(novel.source, novel.sourceUrl);
    // What the novel's source put in an earlier run (its search, its pages) is read again.
    NovelVariables variables(VariablesOfText(novel.variables));
    const Expected<ChapterList, NovelEnd> list =
        FetchNovelList(source.get(), novel.source, novel.url, variables,
                       {entry.chaptersWritten, entry.listedCount}, job);
    if (!list) {
        return list.error();
    }
    const ChapterList& chapters = *list;
    const int listed = static_cast<int>(chapters.urls.size());
    // Without its shelf a novel cannot be continued; the shelf's problem is in the log already.
    Bookshelf* shelved = shelf.Use(sink);
    if (shelved == nullptr) {
        return NovelEnd::Failed(ShelfLost{});
    }
    // The shelf keeps the bare author that a download's book was given: the details as the
    // novel's row gives them are the book's.
    const ResultRow row = RowOf(novel);
    const BookInfo info = BookInfoOf(row);
    ShelvedBook book{MakeBookWriter(novel.format, novel.file, info, nullptr), entry.id, 0};
    BookWriter& writer = *book.writer;
    std::optional<ShelfChapterSpool> spool;
    if (writer.Spools()) {
        spool.emplace(shelf.SpoolOf(*shelved, entry.id));
        // Chapters spooled after the last commit come again with the chapters to append.
        spool->DropFrom(entry.chaptersWritten);
        book.spool = &*spool;
        if (const BookStep kept = writer.KeepChaptersIn(*spool); !kept) {
            return NovelEnd::Failed(BookFileFault{writer.Path(), kept.error()});
        }
    }
    const bool nothingWaits = !spool || spool->Positions().empty();
    std::vector<ShelfChapter> written = shelf.Value(shelved->Chapters(entry.id), {});
    Missing missing = MissingChapters(chapters, written);
    const bool fresh = BookChanged(entry, writer, shelf, *shelved, NextTitle(chapters, missing));
    if (fresh) {
        sink.AppendLog(NovelLine(env, name, Gbk("文件已变动，重新下载")));
    }
    const bool anew = fresh || written.empty();
    // A book begun anew, or continued without a book to keep the details of (the download
    // ended before it was written), gets the novel's details as a download does: its cover,
    // when it shows one, is read while its chapters download.
    std::error_code noBook;
    const bool readCover =
        writer.WantsCover() && (anew || !std::filesystem::exists(novel.file, noBook));
    if (fresh) {
        written.clear();
        entry.committedSize = 0;
        missing = MissingChapters(chapters, written);
    }
    if (missing.listChanged) {
        sink.AppendLog(NovelLine(env, name, Gbk("目录有变动")));
    }
    if (shelf.Use(sink) == nullptr) {
        return NovelEnd::Failed(ShelfLost{});
    }
    if (!fresh && missing.positions.empty() && entry.complete && nothingWaits) {
        // Nothing to add and nothing waiting: the book stays exactly as it is, not even opened
        // for writing (which would give it a new time).
        shelf.Note(shelved->SetListedCount(entry.id, listed));
        return NovelEnd::Done({NovelDone::How::kUpToDate, 0, {}});
    }

    CreateFolderOf(novel.file);
    if (const BookStep keptAside = fresh ? KeepAside(novel.file) : BookStep(); !keptAside) {
        return NovelEnd::Failed(BookFileFault{BackupPathOf(novel.file), keptAside.error()});
    }
    book.nextRecord = static_cast<int>(written.size());
    const BookStep begun =
        anew ? writer.BeginNew() : writer.Continue(CommittedCheckpoint(entry, *shelved));
    if (!begun) {
        return NovelEnd::Failed(BookFileFault{writer.Path(), begun.error()});
    }
    if (fresh) {
        // Only now that the new book is begun does its entry lose the old one's chapters.
        shelf.Note(shelved->Put({novel.title, novel.source, novel.url, info.author, novel.file,
                                 novel.format, novel.sourceUrl}));
        if (shelf.Use(sink) == nullptr) {
            return NovelEnd::Failed(ShelfLost{});
        }
    }
    const BookEnd end = WriteBook(source.get(), variables, chapters, missing.positions, book, job,
                                  readCover ? &row : nullptr);
    if (end.End() != RunEnd::kDone) {
        return Unfinished(end);
    }
    if (end.Value() == 0) {
        return NovelEnd::Done({NovelDone::How::kUpToDate, 0, {}});
    }
    return NovelEnd::Done({NovelDone::How::kUpdated, end.Value(), {}});
}

DownloadEnvironment OnShelf(const DownloadEnvironment& env, const std::filesystem::path& file) {
    DownloadEnvironment onShelf = env;
    onShelf.shelfFile = file;
    return onShelf;
}

}  // namespace

std::vector<UpdateCheck> CheckForUpdates(const std::filesystem::path& shelfFile,
                                         const std::vector<ShelfId>& novels,
                                         const DownloadEnvironment& env, StopToken stop) {
    std::vector<UpdateCheck> checks;
    ShelfResult<Bookshelf> opening = Bookshelf::Open(shelfFile);
    if (!opening) {
        return checks;
    }
    Bookshelf& shelf = *opening;
    const DownloadTuning tuning = ReadDownloadTuning(env);
    JobGate gate(tuning);
    JobNetwork network = MakeJobNetwork(tuning, gate);
    for (const ShelfId id : novels) {
        if (stop.stop_requested()) {
            break;
        }
        const std::optional<ShelfEntry> entry = shelf.Entry(id).value_or(std::nullopt);
        if (!entry) {
            continue;
        }
        const SourceRef source = SourceFor(entry->novel.source, entry->novel.sourceUrl);
        if (source == nullptr) {  // a book source since removed: no list, and nothing changes
            checks.push_back({id, false, Gbk("没有这个书源"), entry->chaptersWritten, 0, 0});
            continue;
        }
        NovelVariables variables(VariablesOfText(entry->novel.variables));
        const ListFetch list = FetchChapterList(source.get(), entry->novel.url, variables,
                                                network.fetchers.front(), env, tuning, stop);
        if (list.End() == RunEnd::kStopped) {
            break;
        }
        const bool arrived = list.End() == RunEnd::kDone;
        UpdateCheck check{
            id, arrived, arrived ? Text() : ReasonOf(list.Why()), entry->chaptersWritten, 0, 0};
        if (arrived) {
            check.listed = static_cast<int>(list.Value().urls.size());
            const std::vector<ShelfChapter> written =
                shelf.Chapters(id).value_or(std::vector<ShelfChapter>());
            check.newChapters =
                static_cast<int>(MissingChapters(list.Value(), written).positions.size());
            // Only a note for the shelf's window is lost when the shelf refuses it: the check
            // answers from the list itself.
            static_cast<void>(shelf.SetListedCount(id, check.listed));
        }
        checks.push_back(std::move(check));
    }
    return checks;
}

int UpdateJob(const std::filesystem::path& shelfFile, const std::vector<ShelfId>& novels,
              DownloadSink& windowSink, const DownloadEnvironment& givenEnv, StopToken stop) {
    StopGuardedSink sink(windowSink, stop);
    const DownloadEnvironment env = OnShelf(givenEnv, shelfFile);
    const JobSettings settings = ResolveJobSettings(env);
    JobGate gate(settings.tuning);
    JobNetwork network = MakeJobNetwork(settings.tuning, gate);
    JobShelf shelf(env);
    const JobContext job{sink, env, settings, network, shelf, stop};
    std::vector<NovelPlan> plans;
    plans.reserve(novels.size());
    std::vector<std::optional<JobNovel>> named;
    Bookshelf* shelved = shelf.Use(sink);
    for (const ShelfId id : novels) {
        const std::optional<ShelfEntry> entry =
            shelved ? shelf.Value(shelved->Entry(id), std::nullopt) : std::nullopt;
        plans.push_back(entry ? PlanOf(entry->novel.source, entry->novel.url) : NovelPlan{});
        named.push_back(entry ? std::optional(JobNovel{entry->novel.title, entry->novel.source,
                                                       entry->novel.url})
                              : std::nullopt);
    }
    const std::vector<NovelName> names = LogNames(named, shelf);
    return RunNovels(
        plans, job, gate, [&](int i, const JobContext& own) -> std::optional<NovelRun> {
            const ShelfId id = novels[static_cast<std::size_t>(i)];
            Bookshelf* shelved = own.shelf.Use(own.sink);
            std::optional<ShelfEntry> entry =
                shelved ? own.shelf.Value(shelved->Entry(id), std::nullopt) : std::nullopt;
            if (!entry) {
                return std::nullopt;
            }
            const NovelLock lock = own.shelf.Lock(entry->novel.source, entry->novel.url);
            if (!lock.HeldElsewhere()) {
                // Another job may have written the novel until a moment ago: what counts is what
                // it left, read now that the novel is this job's.
                entry = own.shelf.Value(shelved->Entry(id), std::nullopt);
                if (!entry) {
                    return std::nullopt;
                }
            }
            const NovelName& name = names[static_cast<std::size_t>(i)];
            own.sink.AppendLog(Stamp(env) + Gbk("正在更新：") + LogName(name) + "\r\n");
            if (lock.HeldElsewhere()) {
                return NovelRun{name, NovelEnd::Failed(HeldElsewhere{})};
            }
            return NovelRun{name, UpdateNovel(std::move(*entry), name, own)};
        });
}

}  // namespace vazoz
