#include "shelf/bookshelf.h"

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "settings/paths.h"
#include "shelf/shelf_schema.h"
#include "shelf/shelf_text.h"
#include "shelf/sqlite_transaction.h"

namespace vazoz {
namespace {

// The columns of an entry, in the order ReadEntries takes them; a query appends its WHERE.
std::string EntryQuery(std::string_view where) {
    std::string sql =
        "SELECT n.id, n.title, n.source, n.url, n.author, n.file, n.format, "
        "(SELECT COUNT(*) FROM chapter AS c WHERE c.novel = n.id), n.listed_count, n.complete, "
        "n.committed_size, n.updated FROM novel AS n ";
    sql += where;
    sql += " ORDER BY n.shelved";
    return sql;
}

std::string_view FileBytes(const std::filesystem::path& file) {
    return file.native();
}

// Why a file that SQLite can read is still no shelf of ours; nullopt when it is one.
std::optional<ShelfFault> CheckReadable(SqliteConnection& db) {
    const std::optional<int> version = ShelfSchemaVersion(db);
    if (!version) {
        return FaultOf(db);
    }
    if (*version > kShelfSchemaVersion) {
        return ShelfFault::kTooNew;
    }
    if (*version == 0) {
        // A new file has no tables; one with tables belongs to some other program.
        SqliteStatement tables(db, "SELECT COUNT(*) FROM sqlite_master");
        if (tables.Step() != StepResult::kRow) {
            return FaultOf(db);
        }
        return tables.Integer(0) == 0 ? std::nullopt : std::optional(ShelfFault::kNotShelf);
    }
    // Damage inside the file shows only when its pages are read: find it before anything is
    // written to it.
    SqliteStatement check(db, "PRAGMA quick_check");
    if (check.Step() != StepResult::kRow) {
        return FaultOf(db);
    }
    if (check.Bytes(0) != "ok") {
        return ShelfFault::kDamaged;
    }
    return std::nullopt;
}

std::optional<ShelfFault> UseWriteAheadLog(SqliteConnection& db, bool flushEveryCommit) {
    SqliteStatement mode(db, "PRAGMA journal_mode = WAL");
    if (mode.Step() != StepResult::kRow) {
        return FaultOf(db);
    }
    if (mode.Bytes(0) != "wal") {
        return ShelfFault::kBusy;  // another process keeps the file in its own journal mode
    }
    if (!db.Execute(flushEveryCommit ? "PRAGMA synchronous = FULL"
                                     : "PRAGMA synchronous = NORMAL")) {
        return FaultOf(db);
    }
    return std::nullopt;
}

}  // namespace

ShelfOpening Bookshelf::Open(const std::filesystem::path& file, const ShelfOptions& options) {
    if (file.empty()) {
        // SQLite would open a private temporary database that nobody finds again.
        return {std::nullopt, ShelfProblemText(file, ShelfFault::kUnreadable)};
    }
    SqliteConnection db(file);
    if (!db.IsOpen()) {
        return {std::nullopt, ShelfProblemText(file, FaultOf(db))};
    }
    db.SetBusyTimeout(options.busyTimeout);
    // Reading comes first: nothing may be written to a file that turns out to be no shelf.
    std::optional<ShelfFault> fault = CheckReadable(db);
    if (!fault) {
        fault = UseWriteAheadLog(db, options.flushEveryCommit);
    }
    if (!fault) {
        fault = MigrateShelf(db);
    }
    if (fault) {
        return {std::nullopt, ShelfProblemText(file, *fault)};
    }
    return {Bookshelf(std::move(db), file), {}};
}

Bookshelf::Bookshelf(SqliteConnection db, std::filesystem::path file)
    : db_(std::move(db)), file_(std::move(file)) {}

bool Bookshelf::Fail() {
    fault_ = FaultOf(db_);
    problem_ = ShelfProblemText(file_, *fault_);
    return false;
}

std::optional<ShelfId> Bookshelf::Put(const ShelfNovel& novel) {
    Succeed();
    SqliteTransaction transaction(db_);
    if (!transaction.IsActive()) {
        Fail();
        return std::nullopt;
    }
    // An UPSERT keeps the row, and with it the id and the place in the order.
    SqliteStatement put(db_,
                        "INSERT INTO novel (shelved, source, url, title, author, file, format) "
                        "VALUES ((SELECT COALESCE(MAX(shelved), 0) + 1 FROM novel), "
                        "?1, ?2, ?3, ?4, ?5, ?6) "
                        "ON CONFLICT (source, url) DO UPDATE SET title = excluded.title, "
                        "author = excluded.author, file = excluded.file, format = excluded.format, "
                        "committed_size = 0, committed_tail = x'', committed_hash = NULL, "
                        "listed_count = 0, complete = 0, "
                        "updated = NULL "
                        "RETURNING id");
    BindShelfText(put, 1, novel.source);
    BindShelfText(put, 2, novel.url);
    BindShelfText(put, 3, novel.title);
    BindShelfText(put, 4, novel.author);
    put.BindBlob(5, FileBytes(novel.file));
    put.BindText(6, BookFormatSettingName(novel.format));
    if (put.Step() != StepResult::kRow) {
        Fail();
        return std::nullopt;
    }
    const ShelfId id = put.Integer(0);
    if (!put.Run()) {
        Fail();
        return std::nullopt;
    }
    for (const char* sql :
         {"DELETE FROM chapter WHERE novel = ?1", "DELETE FROM spooled_chapter WHERE novel = ?1"}) {
        SqliteStatement clear(db_, sql);
        clear.BindInteger(1, id);
        if (!clear.Run()) {
            Fail();
            return std::nullopt;
        }
    }
    if (!transaction.Commit()) {
        Fail();
        return std::nullopt;
    }
    return id;
}

bool Bookshelf::RecordChapter(ShelfId novel, const ShelfChapter& chapter,
                              std::optional<TextHash> fileHash) {
    Succeed();
    SqliteTransaction transaction(db_);
    if (!transaction.IsActive()) {
        return Fail();
    }
    // The hash takes the place of the last bytes an older version kept.
    SqliteStatement size(db_,
                         "UPDATE novel SET committed_size = ?2, committed_hash = ?3, "
                         "committed_tail = x'' WHERE id = ?1");
    size.BindInteger(1, novel);
    size.BindInteger(2, chapter.fileSize);
    if (fileHash) {
        size.BindInteger(3, *fileHash);
    } else {
        size.BindNull(3);
    }
    if (!size.Run()) {
        return Fail();
    }
    if (db_.Changes() == 0) {
        return false;
    }
    SqliteStatement row(db_,
                        "INSERT OR REPLACE INTO chapter (novel, position, url, title, file_size) "
                        "VALUES (?1, ?2, ?3, ?4, ?5)");
    row.BindInteger(1, novel);
    row.BindInteger(2, chapter.position);
    BindShelfText(row, 3, chapter.url);
    BindShelfText(row, 4, chapter.title);
    row.BindInteger(5, chapter.fileSize);
    if (!row.Run() || !transaction.Commit()) {
        return Fail();
    }
    return true;
}

std::optional<CommittedText> Bookshelf::Committed(ShelfId novel) {
    Succeed();
    SqliteStatement query(
        db_, "SELECT committed_size, committed_hash, committed_tail FROM novel WHERE id = ?1");
    query.BindInteger(1, novel);
    switch (query.Step()) {
        case StepResult::kRow: {
            CommittedText committed{static_cast<std::uint64_t>(query.Integer(0)), std::nullopt,
                                    Text(query.Bytes(2))};
            if (query.Kind(1) != ColumnKind::kNull) {
                committed.hash = static_cast<TextHash>(query.Integer(1));
            }
            return committed;
        }
        case StepResult::kDone:
            return std::nullopt;
        case StepResult::kFailed:
            break;
    }
    Fail();
    return std::nullopt;
}

std::optional<ShelfId> Bookshelf::OwnerOfFile(const std::filesystem::path& file) {
    Succeed();
    SqliteStatement query(db_, "SELECT id FROM novel WHERE file = ?1");
    query.BindBlob(1, FileBytes(file));
    switch (query.Step()) {
        case StepResult::kRow:
            return query.Integer(0);
        case StepResult::kDone:
            return std::nullopt;
        case StepResult::kFailed:
            break;
    }
    Fail();
    return std::nullopt;
}

bool Bookshelf::SetNumber(std::string_view sql, ShelfId novel, std::int64_t value) {
    Succeed();
    SqliteStatement update(db_, sql);
    update.BindInteger(1, novel);
    update.BindInteger(2, value);
    if (!update.Run()) {
        return Fail();
    }
    return db_.Changes() > 0;
}

bool Bookshelf::SetListedCount(ShelfId novel, int listedCount) {
    return SetNumber("UPDATE novel SET listed_count = ?2 WHERE id = ?1", novel, listedCount);
}

bool Bookshelf::SetComplete(ShelfId novel, bool complete) {
    return SetNumber("UPDATE novel SET complete = ?2 WHERE id = ?1", novel, complete ? 1 : 0);
}

bool Bookshelf::SetUpdated(ShelfId novel, std::chrono::sys_seconds when) {
    return SetNumber("UPDATE novel SET updated = ?2 WHERE id = ?1", novel,
                     when.time_since_epoch().count());
}

bool Bookshelf::Remove(ShelfId novel) {
    Succeed();
    SqliteTransaction transaction(db_);
    if (!transaction.IsActive()) {
        return Fail();
    }
    for (const char* sql :
         {"DELETE FROM chapter WHERE novel = ?1", "DELETE FROM spooled_chapter WHERE novel = ?1",
          "DELETE FROM novel WHERE id = ?1"}) {
        SqliteStatement remove(db_, sql);
        remove.BindInteger(1, novel);
        if (!remove.Run()) {
            return Fail();
        }
    }
    const bool wasThere = db_.Changes() > 0;
    if (!transaction.Commit()) {
        return Fail();
    }
    return wasThere;
}

std::vector<ShelfEntry> Bookshelf::ReadEntries(SqliteStatement& query) {
    Succeed();
    std::vector<ShelfEntry> entries;
    StepResult step = query.Step();
    for (; step == StepResult::kRow; step = query.Step()) {
        ShelfEntry entry;
        entry.id = query.Integer(0);
        entry.novel.title = ShelfTextColumn(query, 1);
        entry.novel.source = ShelfTextColumn(query, 2);
        entry.novel.url = ShelfTextColumn(query, 3);
        entry.novel.author = ShelfTextColumn(query, 4);
        entry.novel.file = std::filesystem::path(std::string(query.Bytes(5)));
        // A format this version does not know is read as the program's own text file.
        entry.novel.format = BookFormatFromSetting(query.Bytes(6)).value_or(BookFormat::kGbkText);
        entry.chaptersWritten = static_cast<int>(query.Integer(7));
        entry.listedCount = static_cast<int>(query.Integer(8));
        entry.complete = query.Integer(9) != 0;
        entry.committedSize = query.Integer(10);
        if (query.Kind(11) != ColumnKind::kNull) {
            entry.updated = std::chrono::sys_seconds(std::chrono::seconds(query.Integer(11)));
        }
        entries.push_back(std::move(entry));
    }
    if (step == StepResult::kFailed) {
        Fail();
        return {};
    }
    return entries;
}

std::optional<ShelfEntry> Bookshelf::FirstEntry(SqliteStatement& query) {
    std::vector<ShelfEntry> entries = ReadEntries(query);
    if (entries.empty()) {
        return std::nullopt;
    }
    return std::move(entries.front());
}

std::optional<ShelfEntry> Bookshelf::Entry(ShelfId novel) {
    SqliteStatement query(db_, EntryQuery("WHERE n.id = ?1"));
    query.BindInteger(1, novel);
    return FirstEntry(query);
}

std::optional<ShelfEntry> Bookshelf::Find(const Text& source, const Text& url) {
    SqliteStatement query(db_, EntryQuery("WHERE n.source = ?1 AND n.url = ?2"));
    BindShelfText(query, 1, source);
    BindShelfText(query, 2, url);
    return FirstEntry(query);
}

std::vector<ShelfEntry> Bookshelf::FindByTitle(const Text& title) {
    SqliteStatement query(db_, EntryQuery("WHERE n.title = ?1"));
    BindShelfText(query, 1, title);
    return ReadEntries(query);
}

std::vector<ShelfEntry> Bookshelf::All() {
    SqliteStatement query(db_, EntryQuery(""));
    return ReadEntries(query);
}

std::vector<ShelfChapter> Bookshelf::Chapters(ShelfId novel) {
    Succeed();
    SqliteStatement query(db_,
                          "SELECT position, url, title, file_size FROM chapter WHERE novel = ?1 "
                          "ORDER BY position");
    query.BindInteger(1, novel);
    std::vector<ShelfChapter> chapters;
    StepResult step = query.Step();
    for (; step == StepResult::kRow; step = query.Step()) {
        chapters.push_back({static_cast<int>(query.Integer(0)), ShelfTextColumn(query, 1),
                            ShelfTextColumn(query, 2), query.Integer(3)});
    }
    if (step == StepResult::kFailed) {
        Fail();
        return {};
    }
    return chapters;
}

std::filesystem::path DefaultShelfFile() {
    const Text folder = CacheFolder();
    if (folder.empty()) {
        return {};
    }
    return FsPath(folder) / "bookshelf.sqlite";
}

ShelfOpening OpenDefaultShelf(const ShelfOptions& options) {
    const std::filesystem::path file = DefaultShelfFile();
    if (!file.empty()) {
        // A folder that cannot be made shows as a file that cannot be opened.
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    return Bookshelf::Open(file, options);
}

}  // namespace vazoz
