// The bookshelf: every novel the program downloaded, the chapters its file holds, and where a
// resume or an update goes on. One SQLite file, one connection per Bookshelf object; an object
// belongs to one thread at a time (open one per thread). Several processes may share the file.
//
// A novel's file and its rows are kept in step by one rule: the record reaches the file first,
// then RecordChapter commits its row with the file's new size, so the last committed size is
// always the end of a whole record.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "download/book_format.h"
#include "download/book_writer.h"
#include "download/text_book_check.h"
#include "shelf/shelf_problem.h"
#include "shelf/sqlite_connection.h"
#include "shelf/sqlite_statement.h"
#include "text/text.h"

namespace vazoz {

using ShelfId = std::int64_t;

struct ShelfNovel {
    Text title;   // GBK, as everything below except the file
    Text source;  // "笔趣阁" or "乐文"
    Text url;     // the novel's page; with the source it names the novel on the shelf
    Text author;  // empty when unknown
    std::filesystem::path file;  // no two novels of the shelf have the same
    BookFormat format = BookFormat::kGbkText;

    bool operator==(const ShelfNovel&) const = default;
};

struct ShelfChapter {
    int position = 0;  // the chapter's place in the novel's list, from 0
    Text url;
    Text title;
    std::int64_t fileSize = 0;  // the size of the file once this chapter's record is in it

    bool operator==(const ShelfChapter&) const = default;
};

struct ShelfEntry {
    ShelfId id = 0;
    ShelfNovel novel;
    int chaptersWritten = 0;
    int listedCount = 0;  // chapters in the list at the last check
    bool complete = false;
    std::int64_t committedSize = 0;  // the file's size after the last recorded chapter
    std::optional<std::chrono::sys_seconds> updated;

    bool operator==(const ShelfEntry&) const = default;
};

struct ShelfOptions {
    // How long a call waits while another process writes to the shelf before it gives up.
    std::chrono::milliseconds busyTimeout{5000};
    // Every commit reaches the disk before it returns (also across a power cut), at the price
    // of one flush a chapter. Without it a commit survives any crash of the program, and a
    // power cut can only lose the last commits, never leave a half one.
    bool flushEveryCommit = false;
};

struct ShelfOpening;

class Bookshelf {
  public:
    // Opens `file`, creating it and its schema when it is missing. A file that is not a
    // bookshelf, is damaged, comes from a newer version or stays locked by another process is
    // reported and left exactly as it is.
    static ShelfOpening Open(const std::filesystem::path& file, const ShelfOptions& options = {});

    Bookshelf(Bookshelf&&) noexcept = default;
    Bookshelf& operator=(Bookshelf&&) noexcept = default;
    Bookshelf(const Bookshelf&) = delete;
    Bookshelf& operator=(const Bookshelf&) = delete;

    // Every call below sets Problem() to the report of its failure, or empties it.
    const Text& Problem() const { return problem_; }
    const std::filesystem::path& File() const { return file_; }

    // Puts the novel on the shelf. A novel already there (same source and URL) gets the new
    // details and loses its chapters, as its file is emptied for a new download; it keeps its
    // place in the shelf's order. nullopt when the shelf failed, or another novel has that file.
    std::optional<ShelfId> Put(const ShelfNovel& novel);

    // Commits one written chapter together with the file's new size (replacing a row at the
    // same position) and the running hash of the file's bytes up to that size (none for an
    // EPUB). false when the shelf failed or the novel is no longer on it (Problem() is then
    // empty).
    bool RecordChapter(ShelfId novel, const ShelfChapter& chapter,
                       std::optional<TextHash> fileHash = std::nullopt);
    // What the last recorded chapter committed of the novel's text file: its size and hash, or
    // on an entry that an older version recorded, the file's last bytes before that size
    // (nothing of them when that version kept none). nullopt when the novel is not on the shelf.
    std::optional<CommittedText> Committed(ShelfId novel);

    // The novel whose file is `file`; nullopt when none is (or the shelf failed).
    std::optional<ShelfId> OwnerOfFile(const std::filesystem::path& file);

    bool SetListedCount(ShelfId novel, int listedCount);
    bool SetComplete(ShelfId novel, bool complete);
    bool SetUpdated(ShelfId novel, std::chrono::sys_seconds when);

    // Takes the novel and everything kept for it off the shelf; its file is never touched.
    bool Remove(ShelfId novel);

    std::optional<ShelfEntry> Entry(ShelfId novel);
    std::optional<ShelfEntry> Find(const Text& source, const Text& url);
    // Every novel of that title (one per source and URL), in the shelf's order.
    std::vector<ShelfEntry> FindByTitle(const Text& title);
    // Every novel, in the order they were first put on the shelf.
    std::vector<ShelfEntry> All();
    // The novel's recorded chapters, by position.
    std::vector<ShelfChapter> Chapters(ShelfId novel);

  private:
    friend class ShelfChapterSpool;

    Bookshelf(SqliteConnection db, std::filesystem::path file);

    // Records the report of the connection's last failure; returns false for `return Fail();`.
    bool Fail();
    void Succeed() {
        problem_.clear();
        fault_.reset();
    }
    bool SetNumber(std::string_view sql, ShelfId novel, std::int64_t value);
    // Runs a query that EntryQuery() prepared and bound; every row becomes an entry.
    std::vector<ShelfEntry> ReadEntries(SqliteStatement& query);
    std::optional<ShelfEntry> FirstEntry(SqliteStatement& query);

    SqliteConnection db_;
    std::filesystem::path file_;
    Text problem_;
    std::optional<ShelfFault> fault_;  // of the last call, when it failed
};

struct ShelfOpening {
    std::optional<Bookshelf> shelf;
    Text problem;  // 书架文件无法读取：... when there is no shelf
};

// <cache folder>/bookshelf.sqlite; empty without a home folder.
std::filesystem::path DefaultShelfFile();

// Opens the shelf in the cache folder, creating the folder when it is missing.
ShelfOpening OpenDefaultShelf(const ShelfOptions& options = {});

}  // namespace vazoz
