#include "jobs/novel_writing.h"

#include <chrono>

#include "book/cover_picture.h"
#include "book/file_error_reason.h"
#include "catalogue/novel_details.h"
#include "download/stop_guarded_sink.h"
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

BookInfo ReadBookInfo(const ResultRow& novel, BookFormat format, const StopToken& stop) {
    BookInfo info{novel.title, BareAuthor(novel.author), novel.url, {}};
    if (format != BookFormat::kEpub) {
        return info;
    }
    NovelDetails details = FetchNovelDetails(novel, stop);
    if (!details.author.empty()) {
        info.author = BareAuthor(details.author);
    }
    if (!details.coverMissing && CoverPictureOf(details.cover.raw) &&
        details.cover != PlaceholderCover()) {
        info.cover = std::move(details.cover);
    }
    return info;
}

JobNetwork MakeJobNetwork(const DownloadEnvironment& env) {
    JobNetwork network{ReadDownloadTuning(env), {}};
    network.fetchers.reserve(static_cast<std::size_t>(network.tuning.parallel));
    for (int i = 0; i < network.tuning.parallel; ++i) {
        network.fetchers.emplace_back(network.tuning.requestDeadline);
    }
    return network;
}

JobShelf::JobShelf(const DownloadEnvironment& env)
    : file_(JobShelfFile(env)), lockFile_(NovelLockFile(file_)) {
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
        failed_ = true;
    }
    return shelf_ && !failed_ ? &*shelf_ : nullptr;
}

void JobShelf::Keep(const ShelfFault& fault) {
    if (!fault_ && !failed_) {
        fault_ = fault;
    }
}

ShelfChapterSpool JobShelf::SpoolOf(Bookshelf& shelf, ShelfId novel) {
    return ShelfChapterSpool(shelf, novel, [this](const ShelfFault& fault) { Keep(fault); });
}

NovelLock JobShelf::Lock(const Text& source, const Text& url) const {
    return NovelLock(lockFile_, source, url);
}

void JobShelf::Report(DownloadSink& sink, const Text& problem) {
    if (!reported_) {
        sink.AppendLog(problem + "\r\n");
        reported_ = true;
    }
}

namespace {

Text CountLabel(int finished, int total) {
    return IntToText(finished) + "\\" + IntToText(total);
}

}  // namespace

int RunNovels(int count, DownloadSink& sink, const DownloadEnvironment& env, const StopToken& stop,
              const std::function<std::optional<NovelEnd>(int)>& novel) {
    sink.SetProgressMaximum(count);
    sink.SetLabel(CountLabel(0, count));
    int whole = 0;
    for (int i = 0; i < count; ++i) {
        if (stop.stop_requested()) {
            return whole;
        }
        if (const std::optional<NovelEnd> end = novel(i)) {
            whole += end->whole ? 1 : 0;
            // A novel that came out whole while the stop came keeps its own closing line.
            if (end->stopped || stop.stop_requested()) {
                sink.AppendLogAtStop(end->logLine);
                return whole;
            }
            sink.AppendLog(end->logLine);
        }
        sink.SetLabel(CountLabel(i + 1, count));
        sink.SetProgress(i + 1);
    }
    if (stop.stop_requested()) {
        return whole;
    }
    const int seconds = sink.StopTimerAndElapsedSeconds();
    sink.AppendLog(Stamp(env) + Gbk("共用时：") + IntToText(seconds) + Gbk("秒"));
    return whole;
}

NovelEnd WrittenElsewhere(const DownloadEnvironment& env, const Text& title) {
    return {false, false, NovelLine(env, title, Gbk("正在由另一个下载写入"))};
}

NovelList FetchNovelList(const BookSource* source, const Text& url, const Text& title,
                         SavedChapters before, const DownloadEnvironment& env, JobNetwork& network,
                         const StopToken& stop) {
    ListFetch list =
        FetchChapterList(source, url, network.fetchers.front(), env, network.tuning, stop);
    switch (list.End()) {
        case RunEnd::kDone:
            return {std::move(list).Value(), {}};
        case RunEnd::kStopped:
            return {std::nullopt, StoppedEnd(env, title, before)};
        case RunEnd::kFailed:
            break;
    }
    return {std::nullopt,
            {false, false,
             NovelLine(env, title, Gbk("下载失败：目录页（") + ReasonOf(list.Why()) + Gbk("）"))}};
}

Text Stamp(const DownloadEnvironment& env) {
    return "[" + TimeText(env.now(), TimeStyle::kDashes, TimePart::kAll) + "]";
}

Text NovelLine(const DownloadEnvironment& env, const Text& title, std::string_view what) {
    return Stamp(env) + Gbk("《") + title + Gbk("》") + Text(what) + "\r\n";
}

Text FileFailureLine(const DownloadEnvironment& env, const std::filesystem::path& path,
                     FileFault fault) {
    return Stamp(env) + Gbk("无法写入文件：") + FromFsPath(path) + Gbk("（") +
           FileErrorReason(fault) + Gbk("）\r\n");
}

namespace {

// Why the book could not be written. Chapters that wait on the shelf are gone with the novel's
// entry when someone took it off the shelf meanwhile: that is said, not a file's failure.
Text BookFailureLine(const ShelvedBook& book, FileFault fault, const DownloadEnvironment& env) {
    if (book.spool != nullptr && book.spool->NovelRemoved()) {
        return NovelLine(env, book.title, Gbk("已移出书架，书籍未写入"));
    }
    return FileFailureLine(env, book.writer->Path(), fault);
}

}  // namespace

NovelEnd StoppedEnd(const DownloadEnvironment& env, const Text& title, SavedChapters saved) {
    return {false, true,
            NovelLine(env, title,
                      Gbk("已停止：已保存 ") + IntToText(saved.saved) + "/" +
                          IntToText(saved.listed) + Gbk(" 章"))};
}

std::optional<NovelEnd> UnlessWhole(const BookEnd& end) {
    switch (end.kind) {
        case BookEnd::Kind::kStopped:
            return NovelEnd{false, true, end.logLine};
        case BookEnd::Kind::kIncomplete:
        case BookEnd::Kind::kFileFailed:
            return NovelEnd{false, false, end.logLine};
        case BookEnd::Kind::kWhole:
            break;
    }
    return std::nullopt;
}

BookEnd WriteBook(const BookSource* source, const ChapterList& list,
                  const std::vector<int>& positions, ShelvedBook& book, JobShelf& shelf,
                  DownloadSink& windowSink, const DownloadEnvironment& env, JobNetwork& network,
                  const StopToken& stop) {
    StopGuardedSink sink(windowSink, stop);
    BookWriter& writer = *book.writer;
    // A novel that was whole and gets nothing new keeps the time it last changed.
    bool alreadyWhole = false;
    if (Bookshelf* shelved = shelf.Use(sink)) {
        if (positions.empty()) {
            const std::optional<ShelfEntry> entry =
                shelf.Value(shelved->Entry(book.novel), std::nullopt);
            alreadyWhole = entry && entry->complete;
        }
        shelf.Note(shelved->SetListedCount(book.novel, static_cast<int>(list.urls.size())));
        if (!positions.empty()) {
            shelf.Note(shelved->SetComplete(book.novel, false));
        }
    }
    ChapterList wanted;
    for (const int position : positions) {
        wanted.urls.push_back(list.urls[static_cast<std::size_t>(position)]);
        wanted.titles.push_back(list.titles[static_cast<std::size_t>(position)]);
    }
    ChaptersEnd chapters{ChaptersEnd::Kind::kDone, 0};
    FileFault writeFault;  // of the chapter the book refused
    if (source != nullptr && !wanted.urls.empty()) {
        const bool showChapters = network.tuning.showChapters;
        // Every complete chapter passes here, in book order: written, committed, reported.
        auto keep = [&](int index, const Text& title, const Text& cleanText) {
            const ChapterAdded added = writer.AddChapter(title, cleanText);
            if (!added) {
                writeFault = added.error();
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
                // A novel taken off the shelf meanwhile records nothing more; a failure is
                // reported by the next Use, and the shelf is used no more.
                shelf.Note(shelved->RecordChapter(
                    book.novel,
                    {book.nextRecord, wanted.urls[static_cast<std::size_t>(index)], title, size},
                    hash));
            }
            ++book.nextRecord;
            if (showChapters) {
                sink.AppendLog(Gbk("章节：") + title + Gbk(" 下载完成\r\n"));
            }
            return true;
        };
        chapters =
            DownloadChapters(*source, wanted, network.fetchers, sink, network.tuning, keep, stop);
    }
    BookEnd end;
    end.added = chapters.kept;
    switch (chapters.kind) {
        case ChaptersEnd::Kind::kStopped:
            writer.Abort();  // a text file keeps its complete records, an EPUB its spool
            end.kind = BookEnd::Kind::kStopped;
            end.logLine =
                StoppedEnd(env, book.title, {book.nextRecord, static_cast<int>(list.urls.size())})
                    .logLine;
            return end;
        case ChaptersEnd::Kind::kKeepFailed:
            writer.Abort();
            // An EPUB's chapters wait on the shelf: when that is what failed, its own line
            // comes first.
            shelf.Use(sink);
            end.kind = BookEnd::Kind::kFileFailed;
            end.logLine = BookFailureLine(book, writeFault, env);
            return end;
        case ChaptersEnd::Kind::kFailed:
        case ChaptersEnd::Kind::kDone:
            break;
    }
    if (const BookStep finished = writer.Finish(); !finished) {
        end.kind = BookEnd::Kind::kFileFailed;
        end.logLine = BookFailureLine(book, finished.error(), env);
        return end;
    }
    const bool whole = chapters.kind == ChaptersEnd::Kind::kDone;
    if (Bookshelf* shelved = shelf.Use(sink)) {
        if (shelf.Value(shelved->SetComplete(book.novel, whole), false) && !alreadyWhole) {
            shelf.Note(shelved->SetUpdated(book.novel, Now()));
        }
        shelf.Use(sink);
    }
    if (!whole) {
        end.kind = BookEnd::Kind::kIncomplete;
        const int written = book.nextRecord;
        end.logLine = NovelLine(env, book.title,
                                Gbk("下载未完成：已保存 ") + IntToText(written) + "/" +
                                    IntToText(static_cast<int>(list.urls.size())) + Gbk(" 章"));
    }
    return end;
}

}  // namespace vazoz
