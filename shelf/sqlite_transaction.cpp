#include "shelf/sqlite_transaction.h"

#include <sqlite3.h>

namespace vazoz {

SqliteTransaction::SqliteTransaction(SqliteConnection& db) {
    if (SqliteResult<void> begun = db.Kept("BEGIN IMMEDIATE")->Run(); !begun) {
        beginError_ = begun.error();
        return;
    }
    db_.reset(&db);
}

SqliteResult<void> SqliteTransaction::Commit() {
    if (!db_) {
        return Unexpected(SqliteError{SQLITE_MISUSE, 0});
    }
    if (SqliteResult<void> committed = db_->Kept("COMMIT")->Run(); !committed) {
        return committed;  // still active: the destructor rolls back
    }
    static_cast<void>(db_.release());
    return {};
}

void SqliteTransaction::RollBack::operator()(SqliteConnection* db) const {
    // Some failures (a full disk, an I/O error) end the transaction themselves. Run without a
    // kept statement: a destructor must not allocate one.
    if (sqlite3_get_autocommit(db->Handle()) == 0) {
        sqlite3_exec(db->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

}  // namespace vazoz
