// The bookshelf: every novel the program downloaded, the chapters its file holds, and where a
// resume or an update goes on. One SQLite file, one connection per Bookshelf object; an object
// belongs to one thread at a time (open one per thread). Several processes may share the file.
//
// A novel's file and its rows are kept in step by one rule: the record reaches the file first,
// then RecordChapter (or RecordChapters, for several at once) commits its row with the file's
// new size, so the last committed size is always the end of a whole record.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "book/chapter_spool.h"
#include "book/text_book_check.h"
#include "book/text_hash.h"
#include "settings/book_format.h"
#include "shelf/shelf_problem.h"
#include "shelf/sqlite_connection.h"
#include "shelf/sqlite_statement.h"
#include "text/text.h"

namespace vazoz {

using ShelfId = std::int64_t;

struct ShelfNovel {
    Text title;   // GBK, as everything below except the file
    Text source;  // "笔趣阁", "乐文" or a rule source's name
    Text url;     // the novel's page; with the source it names the novel on the shelf
    Text author;  // empty when unknown
    std::filesystem::path file;  // no two novels of the shelf have the same
    BookFormat format = BookFormat::kGbkText;
    Text sourceUrl = {};  // a rule source's bookSourceUrl, by which it is found first; else empty
    // What the novel's source keeps of it from run to run (VariablesText: a rule source's
    // @put values), UTF-8; empty for none.
    std::string variables = {};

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
    // of one flush a commit. Without it a commit survives any crash of the program, and a
    // power cut can only lose the last commits, never leave a half one.
    bool flushEveryCommit = false;
};

class Bookshelf {
  public:
    // Opens `file`, creating it and its schema when it is missing. A file that is not a
    // bookshelf, is damaged, comes from a newer version or stays locked by another process
    // gives its fault and is left exactly as it is.
    static ShelfResult<Bookshelf> Open(const std::filesystem::path& file,
                                       const ShelfOptions& options = {});

    const std::filesystem::path& File() const { return file_; }

    // Every call below gives back its fault when the shelf failed; ShelfProblemText(File(),
    // fault) is what the user is told of it.

    // Puts the novel on the shelf. A novel already there (same source and URL) gets the new
    // details and loses its chapters, as its file is emptied for a new download; it keeps its
    // place in the shelf's order. Fails also when another novel has that file.
    ShelfResult<ShelfId> Put(const ShelfNovel& novel);

    // Commits one written chapter together with the file's new size (replacing a row at the
    // same position) and the running hash of the file's bytes up to that size (none for an
    // EPUB). false when the novel is no longer on the shelf.
    ShelfResult<bool> RecordChapter(ShelfId novel, const ShelfChapter& chapter,
                                    std::optional<TextHash> fileHash = std::nullopt);
    // The same for several chapters, in order, in one transaction: the file's size and hash are
    // those after the last of them. true also when there are none.
    ShelfResult<bool> RecordChapters(ShelfId novel, std::span<const ShelfChapter> chapters,
                                     std::optional<TextHash> fileHash = std::nullopt);
    // What the last recorded chapter committed of the novel's text file: its size and hash, or
    // on an entry that an older version recorded, the file's last bytes before that size
    // (nothing of them when that version kept none). nullopt when the novel is not on the shelf.
    ShelfResult<std::optional<CommittedText>> Committed(ShelfId novel);

    // The novel whose file is `file`; nullopt when none is.
    ShelfResult<std::optional<ShelfId>> OwnerOfFile(const std::filesystem::path& file);

    // false when the novel is not on the shelf.
    ShelfResult<bool> SetListedCount(ShelfId novel, int listedCount);
    ShelfResult<bool> SetComplete(ShelfId novel, bool complete);
    ShelfResult<bool> SetUpdated(ShelfId novel, std::chrono::sys_seconds when);
    // The novel's variables (see ShelfNovel::variables).
    ShelfResult<bool> SetVariables(ShelfId novel, std::string_view variables);

    // Takes the novel and everything kept for it off the shelf; its file is never touched.
    // false when it was not on the shelf.
    ShelfResult<bool> Remove(ShelfId novel);

    ShelfResult<std::optional<ShelfEntry>> Entry(ShelfId novel);
    ShelfResult<std::optional<ShelfEntry>> Find(const Text& source, const Text& url);
    // Every novel of that title (one per source and URL), in the shelf's order.
    ShelfResult<std::vector<ShelfEntry>> FindByTitle(const Text& title);
    // Every novel, in the order they were first put on the shelf.
    ShelfResult<std::vector<ShelfEntry>> All();
    // The novel's recorded chapters, by position.
    ShelfResult<std::vector<ShelfChapter>> Chapters(ShelfId novel);

    // The chapters of a novel's EPUB in progress (see ShelfChapterSpool). Keeps the chapter,
    // replacing one at its position, committed when this returns; false when the novel is no
    // longer on the shelf, which then keeps nothing for it.
    ShelfResult<bool> SpoolChapter(ShelfId novel, const SpooledChapter& chapter);
    // The positions of the novel's spooled chapters, ascending.
    ShelfResult<std::vector<int>> SpooledPositions(ShelfId novel);
    // The spooled chapter at `position`; nullopt when there is none.
    ShelfResult<std::optional<SpooledChapter>> SpooledChapterAt(ShelfId novel, int position);
    // Drops the novel's spooled chapters from `position` on (every one from 0).
    ShelfResult<void> DropSpooled(ShelfId novel, int position = 0);
    // Gives the pages that dropped rows freed back to the file system, outside any transaction
    // of a chapter: a finished EPUB's spool would otherwise keep the file as large as the book.
    ShelfResult<void> ReclaimFreePages();

  private:
    Bookshelf(SqliteConnection db, std::filesystem::path file);

    ShelfResult<bool> SetNumber(std::string_view sql, ShelfId novel, std::int64_t value);
    // Runs each of `sqls`, which take the novel as their one parameter, as one part of a
    // transaction; true when the last one changed a row.
    SqliteResult<bool> DeleteRowsOf(ShelfId novel, std::initializer_list<std::string_view> sqls);

    // Its statements are kept prepared for as long as the shelf is open.
    SqliteConnection db_;
    std::filesystem::path file_;
};

// <cache folder>/bookshelf.sqlite; empty without a home folder.
std::filesystem::path DefaultShelfFile();

// Opens the shelf in the cache folder, creating the folder when it is missing.
ShelfResult<Bookshelf> OpenDefaultShelf(const ShelfOptions& options = {});

}  // namespace vazoz
