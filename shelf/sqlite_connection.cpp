#include "shelf/sqlite_connection.h"

#include <sqlite3.h>

#include <string>
#include <utility>

namespace vazoz {

SqliteConnection::SqliteConnection(const std::filesystem::path& file) {
    openCode_ =
        sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
}

SqliteConnection::~SqliteConnection() {
    Release();
}

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), openCode_(std::exchange(other.openCode_, 0)) {}

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
    if (this != &other) {
        Release();
        db_ = std::exchange(other.db_, nullptr);
        openCode_ = std::exchange(other.openCode_, 0);
    }
    return *this;
}

void SqliteConnection::Release() {
    // Even a failed open allocates a handle that must be closed.
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void SqliteConnection::SetBusyTimeout(std::chrono::milliseconds timeout) {
    if (db_ != nullptr) {
        sqlite3_busy_timeout(db_, static_cast<int>(timeout.count()));
    }
}

bool SqliteConnection::Execute(std::string_view sql) {
    if (!IsOpen()) {
        return false;
    }
    const std::string terminated(sql);
    return sqlite3_exec(db_, terminated.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

int SqliteConnection::ErrorCode() const {
    if (db_ == nullptr) {
        return SQLITE_NOMEM;
    }
    if (openCode_ != 0) {
        return openCode_ & 0xff;
    }
    const int code = sqlite3_errcode(db_) & 0xff;
    return code == SQLITE_ROW || code == SQLITE_DONE ? 0 : code;
}

int SqliteConnection::SystemError() const {
    if (db_ == nullptr) {
        return 0;
    }
    if (!IsOpen()) {
        return sqlite3_system_errno(db_);  // a handle that failed to open has no files
    }
    // SQLite reads errno for sqlite3_system_errno only after its own clean-up, which may have
    // replaced it; each of its files keeps the errno of its own last failed call. The journal
    // (in WAL mode: the write-ahead log) takes the writes of a transaction, the database those
    // of a checkpoint.
    int error = 0;
    sqlite3_file* journal = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK &&
        journal != nullptr && journal->pMethods != nullptr) {
        journal->pMethods->xFileControl(journal, SQLITE_FCNTL_LAST_ERRNO, &error);
    }
    if (error == 0) {
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_LAST_ERRNO, &error);
    }
    return error != 0 ? error : sqlite3_system_errno(db_);
}

int SqliteConnection::Changes() const {
    return db_ != nullptr ? sqlite3_changes(db_) : 0;
}

}  // namespace vazoz
