#include "shelf/update_job.h"

#include <algorithm>
#include <set>

#include "download/file_tail.h"
#include "download/stop_guarded_sink.h"
#include "net/encoding.h"
#include "shelf/novel_writing.h"
#include "shelf/shelf_chapter_spool.h"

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

// Whether the book is no longer what the shelf committed: a text file that was removed, cut
// shorter than the committed size, or whose bytes before it differ from those committed; an
// EPUB that was removed while chapters of it are not waiting in the spool.
bool BookChanged(const ShelfEntry& entry, Bookshelf& shelf, std::size_t spooled) {
    if (entry.chaptersWritten == 0) {
        return false;
    }
    std::error_code error;
    const bool exists = std::filesystem::exists(entry.novel.file, error);
    if (entry.novel.format == BookFormat::kEpub) {
        return !exists && spooled < static_cast<std::size_t>(entry.chaptersWritten);
    }
    const Text committed = shelf.CommittedTail(entry.id);
    const std::optional<Text> tail = FileTailAt(
        entry.novel.file, static_cast<std::uint64_t>(entry.committedSize), committed.size());
    return !tail || *tail != committed;
}

ResultRow RowOf(const ShelfNovel& novel) {
    return {{}, novel.title, novel.author, {}, novel.url, novel.source};
}

NovelEnd UpdateNovel(ShelfEntry entry, JobShelf& shelf, DownloadSink& sink,
                     const DownloadEnvironment& env, JobNetwork& network, const StopToken& stop) {
    const ShelfNovel& novel = entry.novel;
    const SiteRules* rules = SiteRulesFor(novel.source);
    const NovelList list = FetchNovelList(rules, novel.url, novel.title, env, network, stop);
    if (!list.chapters) {
        return list.end;
    }
    // Without its shelf a novel cannot be continued; the shelf's problem is in the log already.
    Bookshelf* shelved = shelf.Use(sink);
    if (shelved == nullptr) {
        return NovelEnd{};
    }
    const bool epub = novel.format == BookFormat::kEpub;
    std::optional<ShelfChapterSpool> spool;
    if (epub) {
        spool.emplace(*shelved, entry.id);
        // Chapters spooled after the last commit come again with the chapters to append.
        spool->DropFrom(entry.chaptersWritten);
    }
    const std::size_t spooled = spool ? spool->Positions().size() : 0;
    std::vector<ShelfChapter> written = shelved->Chapters(entry.id);
    const bool fresh = BookChanged(entry, *shelved, spooled);
    BookInfo info{novel.title, novel.author, novel.url, {}};
    if (fresh) {
        sink.AppendLog(NovelLine(env, novel.title, Gbk("文件已变动，重新下载")));
        info = ReadBookInfo(RowOf(novel), novel.format, stop);
        if (stop.stop_requested()) {
            return {false, true, {}};
        }
        shelved->Put({novel.title, novel.source, novel.url, info.author, novel.file, novel.format});
        written.clear();
        entry.committedSize = 0;
    }
    const Missing missing = MissingChapters(*list.chapters, written);
    if (missing.listChanged) {
        sink.AppendLog(NovelLine(env, novel.title, Gbk("目录有变动")));
    }
    if (shelf.Use(sink) == nullptr) {
        return NovelEnd{};
    }
    if (missing.positions.empty() && entry.complete && epub && spooled == 0) {
        // Nothing to add and nothing waiting: the book stays exactly as it is.
        shelved->SetListedCount(entry.id, static_cast<int>(list.chapters->urls.size()));
        return {true, false, NovelLine(env, novel.title, Gbk("已是最新"))};
    }

    ShelvedBook book{MakeBookWriter(novel.format, novel.file, info, spool ? &*spool : nullptr),
                     entry.id, static_cast<int>(written.size()), novel.title};
    const bool begun = fresh || written.empty()
                           ? book.writer->BeginNew()
                           : book.writer->Continue(static_cast<std::uint64_t>(entry.committedSize));
    if (!begun) {
        return {false, false, FileFailureLine(env, book.writer->Path(), book.writer->Error())};
    }
    const BookEnd end =
        WriteBook(rules, *list.chapters, missing.positions, book, shelf, sink, env, network, stop);
    if (std::optional<NovelEnd> unfinished = UnlessWhole(end)) {
        return *std::move(unfinished);
    }
    if (end.added == 0) {
        return {true, false, NovelLine(env, novel.title, Gbk("已是最新"))};
    }
    return {
        true, false,
        NovelLine(env, novel.title, Gbk("更新完成：新增 ") + IntToText(end.added) + Gbk(" 章"))};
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
    ShelfOpening opening = Bookshelf::Open(shelfFile);
    if (!opening.shelf) {
        return checks;
    }
    Bookshelf& shelf = *opening.shelf;
    JobNetwork network = MakeJobNetwork(env);
    for (const ShelfId id : novels) {
        if (stop.stop_requested()) {
            break;
        }
        const std::optional<ShelfEntry> entry = shelf.Entry(id);
        if (!entry) {
            continue;
        }
        const ListFetch list =
            FetchChapterList(SiteRulesFor(entry->novel.source), entry->novel.url,
                             network.fetchers.front(), env, network.tuning, stop);
        if (list.end == ListFetch::End::kStopped) {
            break;
        }
        UpdateCheck check{
            id, list.end == ListFetch::End::kFound, list.reason, entry->chaptersWritten, 0, 0};
        if (check.listArrived) {
            check.listed = static_cast<int>(list.chapters.urls.size());
            check.newChapters = static_cast<int>(
                MissingChapters(list.chapters, shelf.Chapters(id)).positions.size());
            shelf.SetListedCount(id, check.listed);
        }
        checks.push_back(std::move(check));
    }
    return checks;
}

int UpdateJob(const std::filesystem::path& shelfFile, const std::vector<ShelfId>& novels,
              DownloadSink& windowSink, const DownloadEnvironment& givenEnv, StopToken stop) {
    StopGuardedSink sink(windowSink, stop);
    const DownloadEnvironment env = OnShelf(givenEnv, shelfFile);
    JobNetwork network = MakeJobNetwork(env);
    JobShelf shelf(env);
    const int total = static_cast<int>(novels.size());
    return RunNovels(total, sink, env, stop, [&](int i) -> std::optional<NovelEnd> {
        const ShelfId id = novels[static_cast<std::size_t>(i)];
        Bookshelf* shelved = shelf.Use(sink);
        std::optional<ShelfEntry> entry = shelved ? shelved->Entry(id) : std::nullopt;
        if (!entry) {
            return std::nullopt;
        }
        const NovelLock lock = shelf.Lock(entry->novel.source, entry->novel.url);
        if (!lock.HeldElsewhere()) {
            // Another job may have written the novel until a moment ago: what counts is what
            // it left, read now that the novel is this job's.
            entry = shelved->Entry(id);
            if (!entry) {
                return std::nullopt;
            }
        }
        sink.AppendLog(Stamp(env) + Gbk("正在更新：《") + entry->novel.title + Gbk("》\r\n"));
        if (lock.HeldElsewhere()) {
            return WrittenElsewhere(env, entry->novel.title);
        }
        return UpdateNovel(std::move(*entry), shelf, sink, env, network, stop);
    });
}

}  // namespace vazoz
