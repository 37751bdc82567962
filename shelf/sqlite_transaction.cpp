#include "shelf/sqlite_transaction.h"

#include <sqlite3.h>

#include <utility>

namespace vazoz {

SqliteTransaction::SqliteTransaction(SqliteConnection& db) {
    if (db.Execute("BEGIN IMMEDIATE")) {
        db_ = &db;
    }
}

SqliteTransaction::~SqliteTransaction() {
    RollBack();
}

SqliteTransaction::SqliteTransaction(SqliteTransaction&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)) {}

SqliteTransaction& SqliteTransaction::operator=(SqliteTransaction&& other) noexcept {
    if (this != &other) {
        RollBack();
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

bool SqliteTransaction::Commit() {
    if (db_ == nullptr) {
        return false;
    }
    if (!db_->Execute("COMMIT")) {
        return false;  // still active: the caller reads the error, the destructor rolls back
    }
    db_ = nullptr;
    return true;
}

void SqliteTransaction::RollBack() {
    if (db_ == nullptr) {
        return;
    }
    // Some failures (a full disk, an I/O error) end the transaction themselves.
    if (sqlite3_get_autocommit(db_->Handle()) == 0) {
        sqlite3_exec(db_->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    db_ = nullptr;
}

}  // namespace vazoz
