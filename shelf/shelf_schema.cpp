#include "shelf/shelf_schema.h"

#include <array>
#include <string>

#include "shelf/sqlite_statement.h"
#include "shelf/sqlite_transaction.h"

namespace vazoz {
namespace {

// Text columns hold UTF-8 TEXT or a BLOB of GBK bytes (see shelf_text.h), so they have no
// declared type. A novel's chapters are its rows in `chapter`; committed_size is the size of
// its file after the last committed chapter, where a resume cuts the file back to.
bool CreateVersion1(SqliteConnection& db) {
    return db.Execute(
        "CREATE TABLE novel ("
        " id INTEGER PRIMARY KEY,"
        " shelved INTEGER NOT NULL,"
        " source NOT NULL,"
        " url NOT NULL,"
        " title NOT NULL,"
        " author NOT NULL,"
        " file BLOB NOT NULL,"
        " format TEXT NOT NULL,"
        " committed_size INTEGER NOT NULL DEFAULT 0,"
        " listed_count INTEGER NOT NULL DEFAULT 0,"
        " complete INTEGER NOT NULL DEFAULT 0,"
        " updated INTEGER,"
        " UNIQUE (source, url));"
        "CREATE INDEX novel_by_title ON novel (title);"
        "CREATE UNIQUE INDEX novel_by_shelved ON novel (shelved);"
        "CREATE TABLE chapter ("
        " novel INTEGER NOT NULL,"
        " position INTEGER NOT NULL,"
        " url NOT NULL,"
        " title NOT NULL,"
        " file_size INTEGER NOT NULL,"
        " PRIMARY KEY (novel, position)) WITHOUT ROWID;"
        "CREATE TABLE spooled_chapter ("
        " novel INTEGER NOT NULL,"
        " position INTEGER NOT NULL,"
        " title NOT NULL,"
        " body NOT NULL,"
        " PRIMARY KEY (novel, position)) WITHOUT ROWID;");
}

// committed_tail holds the last bytes of the file at committed_size, as they were when the last
// chapter was committed: an update compares them with the file to find one that was edited or
// replaced since, which its size alone does not show.
bool AddCommittedTail(SqliteConnection& db) {
    return db.Execute("ALTER TABLE novel ADD COLUMN committed_tail BLOB NOT NULL DEFAULT x''");
}

using Migration = bool (*)(SqliteConnection&);
constexpr std::array<Migration, kShelfSchemaVersion> kMigrations = {CreateVersion1,
                                                                    AddCommittedTail};

}  // namespace

std::optional<int> ShelfSchemaVersion(SqliteConnection& db) {
    SqliteStatement query(db, "PRAGMA user_version");
    if (query.Step() != StepResult::kRow) {
        return std::nullopt;
    }
    return static_cast<int>(query.Integer(0));
}

std::optional<ShelfFault> MigrateShelf(SqliteConnection& db) {
    for (;;) {
        SqliteTransaction transaction(db);
        if (!transaction.IsActive()) {
            return FaultOf(db);
        }
        // Read again under the lock: another process may have migrated the file meanwhile.
        const std::optional<int> version = ShelfSchemaVersion(db);
        if (!version) {
            return FaultOf(db);
        }
        if (*version > kShelfSchemaVersion) {
            return ShelfFault::kTooNew;
        }
        if (*version == kShelfSchemaVersion) {
            return std::nullopt;
        }
        // The version is a number of ours; PRAGMA takes no parameters.
        const std::string stamp = "PRAGMA user_version = " + std::to_string(*version + 1);
        if (!kMigrations[static_cast<std::size_t>(*version)](db) || !db.Execute(stamp) ||
            !transaction.Commit()) {
            return FaultOf(db);
        }
    }
}

}  // namespace vazoz
