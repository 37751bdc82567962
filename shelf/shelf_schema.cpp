#include "shelf/shelf_schema.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "book/book_destination.h"
#include "settings/book_format.h"
#include "settings/paths.h"
#include "shelf/shelf_text.h"
#include "shelf/sqlite_statement.h"
#include "shelf/sqlite_transaction.h"

namespace vazoz {
namespace {

// Text columns hold UTF-8 TEXT or a BLOB of GBK bytes (see shelf_text.h), so they have no
// declared type. A novel's chapters are its rows in `chapter`; committed_size is the size of
// its file after the last committed chapter, where a resume cuts the file back to.
SqliteResult<void> CreateVersion1(SqliteConnection& db) {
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
SqliteResult<void> AddCommittedTail(SqliteConnection& db) {
    return db.Execute("ALTER TABLE novel ADD COLUMN committed_tail BLOB NOT NULL DEFAULT x''");
}

SqliteResult<void> SetFile(SqliteConnection& db, std::int64_t id, std::string_view file) {
    SqliteStatement update(db, "UPDATE novel SET file = ?2 WHERE id = ?1");
    update.BindInteger(1, id);
    update.BindBlob(2, file);
    return update.Run();
}

// Every stored path with its "/"s single, so that one file has one stored name.
SqliteResult<void> StoreSingleSlashes(SqliteConnection& db) {
    std::vector<std::pair<std::int64_t, std::string>> changed;
    SqliteStatement rows(db, "SELECT id, file FROM novel");
    StepResult step = rows.Step();
    for (; step == StepResult::kRow; step = rows.Step()) {
        std::string single = WithoutDoubledSlashes(rows.Bytes(1));
        if (single != rows.Bytes(1)) {
            changed.emplace_back(rows.Integer(0), std::move(single));
        }
    }
    if (step == StepResult::kFailed) {
        return Unexpected(rows.Error());
    }
    for (const auto& [id, file] : changed) {
        if (SqliteResult<void> set = SetFile(db, id, file); !set) {
            return set;
        }
    }
    return {};
}

// Novels that share a file (earlier versions named every book by its title alone) get names of
// their own: the one updated last keeps the file, which most likely holds its chapters; each
// other one gets the name a download gives it now, where no file is yet, so that its next update
// finds its book gone and downloads it again.
SqliteResult<void> SeparateSharedFiles(SqliteConnection& db) {
    struct Sharer {
        std::int64_t id;
        Text title;
        Text source;
        std::string file;
    };
    std::vector<Sharer> sharers;
    SqliteStatement rows(db,
                         "SELECT id, title, source, file FROM novel WHERE file IN "
                         "(SELECT file FROM novel GROUP BY file HAVING COUNT(*) > 1) "
                         "ORDER BY file, updated DESC NULLS LAST, shelved");
    StepResult step = rows.Step();
    for (; step == StepResult::kRow; step = rows.Step()) {
        sharers.push_back({rows.Integer(0), ShelfTextColumn(rows, 1), ShelfTextColumn(rows, 2),
                           std::string(rows.Bytes(3))});
    }
    if (step == StepResult::kFailed) {
        return Unexpected(rows.Error());
    }
    SqliteStatement owner(db, "SELECT 1 FROM novel WHERE file = ?1");
    std::optional<SqliteError> failure;
    const auto taken = [&](const Text& path) {
        owner.BindBlob(1, FsPath(path).native());
        const StepResult found = owner.Step();
        if (found == StepResult::kFailed && !failure) {
            failure = owner.Error();
        }
        owner.Reset();
        return found != StepResult::kDone;
    };
    for (std::size_t i = 1; i < sharers.size(); ++i) {
        const Sharer& sharer = sharers[i];
        if (sharer.file != sharers[i - 1].file) {
            continue;  // the first of its file keeps it
        }
        const std::filesystem::path file(sharer.file);
        const Text extension = FromFsPath(file.extension());
        const std::size_t reserved = extension == BookFormatExtension(BookFormat::kEpub)
                                         ? WorkNameExtraBytes(BookFormat::kEpub)
                                         : 0;
        const Text path = DistinctBookPath(FromFsPath(file.parent_path()), sharer.title,
                                           sharer.source, extension, reserved, taken);
        if (failure) {
            return Unexpected(*failure);
        }
        if (SqliteResult<void> set = SetFile(db, sharer.id, FsPath(path).native()); !set) {
            return set;
        }
    }
    return {};
}

// committed_hash is the running hash of the file's bytes before committed_size (NULL where an
// older version kept only committed_tail), and every novel has a file of its own.
SqliteResult<void> AddCommittedHashAndOwnFiles(SqliteConnection& db) {
    SqliteResult<void> done = db.Execute("ALTER TABLE novel ADD COLUMN committed_hash INTEGER");
    if (done) {
        done = StoreSingleSlashes(db);
    }
    if (done) {
        done = SeparateSharedFiles(db);
    }
    if (done) {
        done = db.Execute("CREATE UNIQUE INDEX novel_by_file ON novel (file)");
    }
    return done;
}

// The file gives back the pages that deleted rows freed whenever an incremental vacuum runs
// (see Bookshelf::ReclaimFreePages): an EPUB's spool would otherwise leave the file as large as
// its biggest book. A new file has the setting from its first table on (see Bookshelf::Open);
// an older one takes it only by being rewritten once.
SqliteResult<void> ReclaimFreedPages(SqliteConnection& db) {
    {
        SqliteStatement mode(db, "PRAGMA auto_vacuum");
        if (mode.Step() != StepResult::kRow) {
            return Unexpected(mode.Error());
        }
        if (mode.Integer(0) == kIncrementalVacuum) {
            return {};
        }
    }  // VACUUM fails while a statement is in progress
    return db.Execute("PRAGMA auto_vacuum = INCREMENTAL; VACUUM");
}

// A rule source is known by its bookSourceUrl, which stays when a person renames the source;
// the program's own sites have none.
SqliteResult<void> AddSourceUrl(SqliteConnection& db) {
    return db.Execute("ALTER TABLE novel ADD COLUMN source_url NOT NULL DEFAULT ''");
}

// What a novel's source keeps of it from run to run (a rule source's @put values), so that an
// update reads what the search and the book page put.
SqliteResult<void> AddVariables(SqliteConnection& db) {
    return db.Execute("ALTER TABLE novel ADD COLUMN variables TEXT NOT NULL DEFAULT ''");
}

struct Migration {
    SqliteResult<void> (*run)(SqliteConnection&);
    // VACUUM cannot run inside a transaction: such a step runs after the lock is let go, and
    // its version is stamped only once it is done, so that a stop half-way runs it again (it
    // finds its own work done when another process did it meanwhile).
    bool outsideTransaction = false;
};
constexpr std::array<Migration, kShelfSchemaVersion> kMigrations = {{
    {CreateVersion1},
    {AddCommittedTail},
    {AddCommittedHashAndOwnFiles},
    {ReclaimFreedPages, true},
    {AddSourceUrl},
    {AddVariables},
}};

// The version is a number of ours; PRAGMA takes no parameters.
SqliteResult<void> StampVersion(SqliteConnection& db, int version) {
    return db.Execute("PRAGMA user_version = " + std::to_string(version));
}

}  // namespace

SqliteResult<int> ShelfSchemaVersion(SqliteConnection& db) {
    SqliteStatement query(db, "PRAGMA user_version");
    if (query.Step() != StepResult::kRow) {
        return Unexpected(query.Error());
    }
    return static_cast<int>(query.Integer(0));
}

ShelfResult<void> MigrateShelf(SqliteConnection& db) {
    for (;;) {
        int outside = 0;  // the version of a step that runs outside a transaction
        {
            SqliteTransaction transaction(db);
            if (!transaction.IsActive()) {
                return Unexpected(FaultOf(transaction.Error()));
            }
            // Read again under the lock: another process may have migrated the file meanwhile.
            const SqliteResult<int> version = ShelfSchemaVersion(db);
            if (!version) {
                return Unexpected(FaultOf(version.error()));
            }
            if (*version > kShelfSchemaVersion) {
                return Unexpected(ShelfFault{ShelfFault::Kind::kTooNew, {}});
            }
            if (*version == kShelfSchemaVersion) {
                return {};
            }
            const Migration& step = kMigrations[static_cast<std::size_t>(*version)];
            if (step.outsideTransaction) {
                outside = *version;  // the transaction, which wrote nothing, ends here
            } else {
                SqliteResult<void> migrated = step.run(db);
                if (migrated) {
                    migrated = StampVersion(db, *version + 1);
                }
                if (migrated) {
                    migrated = transaction.Commit();
                }
                if (!migrated) {
                    return Unexpected(FaultOf(migrated.error()));
                }
                continue;
            }
        }
        SqliteResult<void> migrated = kMigrations[static_cast<std::size_t>(outside)].run(db);
        if (migrated) {
            migrated = StampVersion(db, outside + 1);
        }
        if (!migrated) {
            return Unexpected(FaultOf(migrated.error()));
        }
    }
}

}  // namespace vazoz
