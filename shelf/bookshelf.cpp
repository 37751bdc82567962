#include "shelf/bookshelf.h"

#include <sqlite3.h>

#include <span>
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

// The columns of an entry, in the order EntryOf takes them; a query appends its WHERE.
std::string EntryQuery(std::string_view where) {
    std::string sql =
        "SELECT n.id, n.title, n.source, n.url, n.author, n.file, n.format, "
        "(SELECT COUNT(*) FROM chapter AS c WHERE c.novel = n.id), n.listed_count, n.complete, "
        "n.committed_size, n.updated, n.source_url, n.variables FROM novel AS n ";
    sql += where;
    sql += " ORDER BY n.shelved";
    return sql;
}

// An UPSERT keeps the row, and with it the id and the place in the order.
constexpr std::string_view kPutNovel =
    "INSERT INTO novel (shelved, source, url, title, author, file, format, source_url, variables) "
    "VALUES ((SELECT COALESCE(MAX(shelved), 0) + 1 FROM novel), "
    "?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
    "ON CONFLICT (source, url) DO UPDATE SET title = excluded.title, "
    "source_url = excluded.source_url, variables = excluded.variables, "
    "author = excluded.author, file = excluded.file, format = excluded.format, "
    "committed_size = 0, committed_tail = x'', committed_hash = NULL, "
    "listed_count = 0, complete = 0, "
    "updated = NULL "
    "RETURNING id";
constexpr std::string_view kDeleteChapters = "DELETE FROM chapter WHERE novel = ?1";
constexpr std::string_view kDeleteSpooled = "DELETE FROM spooled_chapter WHERE novel = ?1";
constexpr std::string_view kDeleteNovel = "DELETE FROM novel WHERE id = ?1";
// The hash takes the place of the last bytes an older version kept.
constexpr std::string_view kCommitSize =
    "UPDATE novel SET committed_size = ?2, committed_hash = ?3, committed_tail = x'' "
    "WHERE id = ?1";
constexpr std::string_view kPutChapter =
    "INSERT OR REPLACE INTO chapter (novel, position, url, title, file_size) "
    "VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr std::string_view kReadCommitted =
    "SELECT committed_size, committed_hash, committed_tail FROM novel WHERE id = ?1";
constexpr std::string_view kOwnerOfFile = "SELECT id FROM novel WHERE file = ?1";
constexpr std::string_view kReadChapters =
    "SELECT position, url, title, file_size FROM chapter WHERE novel = ?1 ORDER BY position";
// The novel must still be on the shelf: chapters of a removed novel would never be dropped.
constexpr std::string_view kSpoolChapter =
    "INSERT OR REPLACE INTO spooled_chapter (novel, position, title, body) "
    "SELECT id, ?2, ?3, ?4 FROM novel WHERE id = ?1";
constexpr std::string_view kSpooledPositions =
    "SELECT position FROM spooled_chapter WHERE novel = ?1 ORDER BY position";
constexpr std::string_view kSpooledChapter =
    "SELECT title, body FROM spooled_chapter WHERE novel = ?1 AND position = ?2";
constexpr std::string_view kDropSpooled =
    "DELETE FROM spooled_chapter WHERE novel = ?1 AND position >= ?2";

std::string_view FileBytes(const std::filesystem::path& file) {
    return file.native();
}

Unexpected<ShelfFault> Failed(const SqliteError& error) {
    return Unexpected(FaultOf(error));
}

Unexpected<ShelfFault> Found(ShelfFault::Kind kind) {
    return Unexpected(ShelfFault{kind, {}});
}

// The first row of a bound query, made by `read`; nullopt when there is none.
template <class Read>
auto FirstRow(SqliteStatement& query, Read read)
    -> ShelfResult<std::optional<decltype(read(query))>> {
    switch (query.Step()) {
        case StepResult::kRow:
            return read(query);
        case StepResult::kDone:
            return std::nullopt;
        case StepResult::kFailed:
            break;
    }
    return Failed(query.Error());
}

// Every row of a bound query, each made by `read`.
template <class Read>
auto EveryRow(SqliteStatement& query, Read read)
    -> ShelfResult<std::vector<decltype(read(query))>> {
    std::vector<decltype(read(query))> rows;
    StepResult step = query.Step();
    for (; step == StepResult::kRow; step = query.Step()) {
        rows.push_back(read(query));
    }
    if (step == StepResult::kFailed) {
        return Failed(query.Error());
    }
    return rows;
}

// A row of a query of EntryQuery's columns.
ShelfEntry EntryOf(const SqliteStatement& query) {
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
    entry.novel.sourceUrl = ShelfTextColumn(query, 12);
    entry.novel.variables = std::string(query.Bytes(13));
    return entry;
}

// Why a file that SQLite can read is still no shelf of ours.
ShelfResult<void> CheckReadable(SqliteConnection& db) {
    const SqliteResult<int> version = ShelfSchemaVersion(db);
    if (!version) {
        return Failed(version.error());
    }
    if (*version > kShelfSchemaVersion) {
        return Found(ShelfFault::Kind::kTooNew);
    }
    if (*version == 0) {
        // A new file has no tables; one with tables belongs to some other program.
        SqliteStatement tables(db, "SELECT COUNT(*) FROM sqlite_master");
        if (tables.Step() != StepResult::kRow) {
            return Failed(tables.Error());
        }
        if (tables.Integer(0) != 0) {
            return Found(ShelfFault::Kind::kNotShelf);
        }
        return {};
    }
    // Damage inside the file shows only when its pages are read: find it before anything is
    // written to it.
    SqliteStatement check(db, "PRAGMA quick_check");
    if (check.Step() != StepResult::kRow) {
        return Failed(check.Error());
    }
    if (check.Bytes(0) != "ok") {
        return Found(ShelfFault::Kind::kDamaged);
    }
    return {};
}

// A new file takes the setting only before its first table and before the log's header is
// written; in an older file it changes nothing until its migration rewrites the file.
ShelfResult<void> ReclaimFreedPagesOfNewFile(SqliteConnection& db) {
    if (const SqliteResult<void> set = db.Execute("PRAGMA auto_vacuum = INCREMENTAL"); !set) {
        return Failed(set.error());
    }
    return {};
}

ShelfResult<void> UseWriteAheadLog(SqliteConnection& db, bool flushEveryCommit) {
    SqliteStatement mode(db, "PRAGMA journal_mode = WAL");
    if (mode.Step() != StepResult::kRow) {
        return Failed(mode.Error());
    }
    if (mode.Bytes(0) != "wal") {
        // Another process keeps the file in its own journal mode.
        return Found(ShelfFault::Kind::kBusy);
    }
    if (const SqliteResult<void> set = db.Execute(flushEveryCommit ? "PRAGMA synchronous = FULL"
                                                                   : "PRAGMA synchronous = NORMAL");
        !set) {
        return Failed(set.error());
    }
    return {};
}

}  // namespace

ShelfResult<Bookshelf> Bookshelf::Open(const std::filesystem::path& file,
                                       const ShelfOptions& options) {
    if (file.empty()) {
        // SQLite would open a private temporary database that nobody finds again.
        return Found(ShelfFault::Kind::kUnreadable);
    }
    SqliteConnection db(file);
    if (!db.IsOpen()) {
        return Failed(db.OpenError());
    }
    db.SetBusyTimeout(options.busyTimeout);
    // Reading comes first: nothing may be written to a file that turns out to be no shelf.
    ShelfResult<void> ready = CheckReadable(db);
    if (ready) {
        ready = ReclaimFreedPagesOfNewFile(db);
    }
    if (ready) {
        ready = UseWriteAheadLog(db, options.flushEveryCommit);
    }
    if (ready) {
        ready = MigrateShelf(db);
    }
    if (!ready) {
        return Unexpected(ready.error());
    }
    return Bookshelf(std::move(db), file);
}

Bookshelf::Bookshelf(SqliteConnection db, std::filesystem::path file)
    : db_(std::move(db)), file_(std::move(file)) {}

SqliteResult<bool> Bookshelf::DeleteRowsOf(ShelfId novel,
                                           std::initializer_list<std::string_view> sqls) {
    for (const std::string_view sql : sqls) {
        KeptStatement remove = db_.Kept(sql);
        remove->BindInteger(1, novel);
        if (SqliteResult<void> ran = remove->Run(); !ran) {
            return Unexpected(ran.error());
        }
    }
    return db_.Changes() > 0;
}

ShelfResult<ShelfId> Bookshelf::Put(const ShelfNovel& novel) {
    SqliteTransaction transaction(db_);
    if (!transaction.IsActive()) {
        return Failed(transaction.Error());
    }
    ShelfId id = 0;
    {
        KeptStatement put = db_.Kept(kPutNovel);
        BindShelfText(*put, 1, novel.source);
        BindShelfText(*put, 2, novel.url);
        BindShelfText(*put, 3, novel.title);
        BindShelfText(*put, 4, novel.author);
        put->BindBlob(5, FileBytes(novel.file));
        put->BindText(6, BookFormatSettingName(novel.format));
        BindShelfText(*put, 7, novel.sourceUrl);
        put->BindText(8, novel.variables);
        if (put->Step() != StepResult::kRow) {
            return Failed(put->Error());
        }
        id = put->Integer(0);
        if (SqliteResult<void> ran = put->Run(); !ran) {
            return Failed(ran.error());
        }
    }
    if (SqliteResult<bool> cleared = DeleteRowsOf(id, {kDeleteChapters, kDeleteSpooled});
        !cleared) {
        return Failed(cleared.error());
    }
    if (SqliteResult<void> committed = transaction.Commit(); !committed) {
        return Failed(committed.error());
    }
    return id;
}

ShelfResult<bool> Bookshelf::RecordChapter(ShelfId novel, const ShelfChapter& chapter,
                                           std::optional<TextHash> fileHash) {
    return RecordChapters(novel, std::span(&chapter, 1), fileHash);
}

ShelfResult<bool> Bookshelf::RecordChapters(ShelfId novel, std::span<const ShelfChapter> chapters,
                                            std::optional<TextHash> fileHash) {
    if (chapters.empty()) {
        return true;
    }
    SqliteTransaction transaction(db_);
    if (!transaction.IsActive()) {
        return Failed(transaction.Error());
    }
    {
        KeptStatement size = db_.Kept(kCommitSize);
        size->BindInteger(1, novel);
        size->BindInteger(2, chapters.back().fileSize);
        if (fileHash) {
            size->BindInteger(3, *fileHash);
        } else {
            size->BindNull(3);
        }
        if (SqliteResult<void> ran = size->Run(); !ran) {
            return Failed(ran.error());
        }
    }
    if (db_.Changes() == 0) {
        return false;
    }
    KeptStatement row = db_.Kept(kPutChapter);
    for (const ShelfChapter& chapter : chapters) {
        row->Rebind();
        row->BindInteger(1, novel);
        row->BindInteger(2, chapter.position);
        BindShelfText(*row, 3, chapter.url);
        BindShelfText(*row, 4, chapter.title);
        row->BindInteger(5, chapter.fileSize);
        if (SqliteResult<void> ran = row->Run(); !ran) {
            return Failed(ran.error());
        }
    }
    if (SqliteResult<void> committed = transaction.Commit(); !committed) {
        return Failed(committed.error());
    }
    return true;
}

ShelfResult<std::optional<CommittedText>> Bookshelf::Committed(ShelfId novel) {
    KeptStatement query = db_.Kept(kReadCommitted);
    query->BindInteger(1, novel);
    return FirstRow(*query, [](const SqliteStatement& row) {
        CommittedText committed{static_cast<std::uint64_t>(row.Integer(0)), std::nullopt,
                                Text(row.Bytes(2))};
        if (row.Kind(1) != ColumnKind::kNull) {
            committed.hash = static_cast<TextHash>(row.Integer(1));
        }
        return committed;
    });
}

ShelfResult<std::optional<ShelfId>> Bookshelf::OwnerOfFile(const std::filesystem::path& file) {
    KeptStatement query = db_.Kept(kOwnerOfFile);
    query->BindBlob(1, FileBytes(file));
    return FirstRow(*query, [](const SqliteStatement& row) { return ShelfId{row.Integer(0)}; });
}

ShelfResult<bool> Bookshelf::SetNumber(std::string_view sql, ShelfId novel, std::int64_t value) {
    KeptStatement update = db_.Kept(sql);
    update->BindInteger(1, novel);
    update->BindInteger(2, value);
    if (SqliteResult<void> ran = update->Run(); !ran) {
        return Failed(ran.error());
    }
    return db_.Changes() > 0;
}

ShelfResult<bool> Bookshelf::SetListedCount(ShelfId novel, int listedCount) {
    return SetNumber("UPDATE novel SET listed_count = ?2 WHERE id = ?1", novel, listedCount);
}

ShelfResult<bool> Bookshelf::SetComplete(ShelfId novel, bool complete) {
    return SetNumber("UPDATE novel SET complete = ?2 WHERE id = ?1", novel, complete ? 1 : 0);
}

ShelfResult<bool> Bookshelf::SetUpdated(ShelfId novel, std::chrono::sys_seconds when) {
    return SetNumber("UPDATE novel SET updated = ?2 WHERE id = ?1", novel,
                     when.time_since_epoch().count());
}

ShelfResult<bool> Bookshelf::SetVariables(ShelfId novel, std::string_view variables) {
    KeptStatement update = db_.Kept("UPDATE novel SET variables = ?2 WHERE id = ?1");
    update->BindInteger(1, novel);
    update->BindText(2, variables);
    if (SqliteResult<void> ran = update->Run(); !ran) {
        return Failed(ran.error());
    }
    return db_.Changes() > 0;
}

ShelfResult<bool> Bookshelf::Remove(ShelfId novel) {
    SqliteTransaction transaction(db_);
    if (!transaction.IsActive()) {
        return Failed(transaction.Error());
    }
    const SqliteResult<bool> wasThere =
        DeleteRowsOf(novel, {kDeleteChapters, kDeleteSpooled, kDeleteNovel});
    if (!wasThere) {
        return Failed(wasThere.error());
    }
    if (SqliteResult<void> committed = transaction.Commit(); !committed) {
        return Failed(committed.error());
    }
    return *wasThere;
}

ShelfResult<std::optional<ShelfEntry>> Bookshelf::Entry(ShelfId novel) {
    static const std::string kSql = EntryQuery("WHERE n.id = ?1");
    KeptStatement query = db_.Kept(kSql);
    query->BindInteger(1, novel);
    return FirstRow(*query, EntryOf);
}

ShelfResult<std::optional<ShelfEntry>> Bookshelf::Find(const Text& source, const Text& url) {
    static const std::string kSql = EntryQuery("WHERE n.source = ?1 AND n.url = ?2");
    KeptStatement query = db_.Kept(kSql);
    BindShelfText(*query, 1, source);
    BindShelfText(*query, 2, url);
    return FirstRow(*query, EntryOf);
}

ShelfResult<std::vector<ShelfEntry>> Bookshelf::FindByTitle(const Text& title) {
    static const std::string kSql = EntryQuery("WHERE n.title = ?1");
    KeptStatement query = db_.Kept(kSql);
    BindShelfText(*query, 1, title);
    return EveryRow(*query, EntryOf);
}

ShelfResult<std::vector<ShelfEntry>> Bookshelf::All() {
    static const std::string kSql = EntryQuery("");
    return EveryRow(*db_.Kept(kSql), EntryOf);
}

ShelfResult<std::vector<ShelfChapter>> Bookshelf::Chapters(ShelfId novel) {
    KeptStatement query = db_.Kept(kReadChapters);
    query->BindInteger(1, novel);
    return EveryRow(*query, [](const SqliteStatement& row) {
        return ShelfChapter{static_cast<int>(row.Integer(0)), ShelfTextColumn(row, 1),
                            ShelfTextColumn(row, 2), row.Integer(3)};
    });
}

ShelfResult<bool> Bookshelf::SpoolChapter(ShelfId novel, const SpooledChapter& chapter) {
    KeptStatement put = db_.Kept(kSpoolChapter);
    put->BindInteger(1, novel);
    put->BindInteger(2, chapter.position);
    BindShelfText(*put, 3, chapter.title);
    BindShelfText(*put, 4, chapter.text);
    if (SqliteResult<void> ran = put->Run(); !ran) {
        return Failed(ran.error());
    }
    return db_.Changes() > 0;
}

ShelfResult<std::vector<int>> Bookshelf::SpooledPositions(ShelfId novel) {
    KeptStatement query = db_.Kept(kSpooledPositions);
    query->BindInteger(1, novel);
    return EveryRow(*query,
                    [](const SqliteStatement& row) { return static_cast<int>(row.Integer(0)); });
}

ShelfResult<std::optional<SpooledChapter>> Bookshelf::SpooledChapterAt(ShelfId novel,
                                                                       int position) {
    KeptStatement query = db_.Kept(kSpooledChapter);
    query->BindInteger(1, novel);
    query->BindInteger(2, position);
    return FirstRow(*query, [position](const SqliteStatement& row) {
        return SpooledChapter{position, ShelfTextColumn(row, 0), ShelfTextColumn(row, 1)};
    });
}

ShelfResult<void> Bookshelf::DropSpooled(ShelfId novel, int position) {
    KeptStatement drop = db_.Kept(kDropSpooled);
    drop->BindInteger(1, novel);
    drop->BindInteger(2, position);
    if (SqliteResult<void> ran = drop->Run(); !ran) {
        return Failed(ran.error());
    }
    return {};
}

ShelfResult<void> Bookshelf::ReclaimFreePages() {
    if (SqliteResult<void> ran = db_.Execute("PRAGMA incremental_vacuum"); !ran) {
        return Failed(ran.error());
    }
    return {};
}

std::filesystem::path DefaultShelfFile() {
    const Text folder = CacheFolder();
    if (folder.empty()) {
        return {};
    }
    return FsPath(folder) / "bookshelf.sqlite";
}

ShelfResult<Bookshelf> OpenDefaultShelf(const ShelfOptions& options) {
    const std::filesystem::path file = DefaultShelfFile();
    if (!file.empty()) {
        // A folder that cannot be made shows as a file that cannot be opened.
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    return Bookshelf::Open(file, options);
}

}  // namespace vazoz
