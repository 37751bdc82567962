#include "shelf/sqlite_connection.h"

#include <sqlite3.h>

#include <string>

namespace vazoz {

void SqliteConnection::Close::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

SqliteConnection::SqliteConnection(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    const int code =
        sqlite3_open_v2(file.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Even a failed open allocates a handle that must be closed.
    db_.reset(db);
    if (code != SQLITE_OK || db == nullptr) {
        openError_ = SqliteOpenErrorOf(db, code);
    }
}

void SqliteConnection::SetBusyTimeout(std::chrono::milliseconds timeout) {
    if (db_) {
        sqlite3_busy_timeout(db_.get(), static_cast<int>(timeout.count()));
    }
}

SqliteResult<void> SqliteConnection::Execute(std::string_view sql) {
    if (!IsOpen()) {
        return Unexpected(SqliteError{SQLITE_MISUSE, 0});
    }
    const std::string terminated(sql);
    const int code = sqlite3_exec(db_.get(), terminated.c_str(), nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        return Unexpected(SqliteErrorOf(db_.get(), code));
    }
    return {};
}

KeptStatement SqliteConnection::Kept(std::string_view sql) {
    auto kept = kept_.find(sql);
    if (kept == kept_.end()) {
        kept = kept_.emplace(std::string(sql), SqliteStatement(*this, sql, StatementLife::kKept))
                   .first;
    } else if (!kept->second.IsValid()) {
        kept->second = SqliteStatement(*this, sql, StatementLife::kKept);
    }
    return KeptStatement(&kept->second);
}

int SqliteConnection::Changes() const {
    return db_ ? sqlite3_changes(db_.get()) : 0;
}

}  // namespace vazoz
