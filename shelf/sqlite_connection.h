// One open SQLite database: the handle is closed with the object. A connection belongs to one
// thread at a time (it is opened without SQLite's own locking between threads).
#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

struct sqlite3;

namespace vazoz {

class SqliteConnection {
  public:
    // Opens `file` for reading and writing, creating it when it is missing; check IsOpen().
    // Nothing is read or written before the first statement.
    explicit SqliteConnection(const std::filesystem::path& file);
    ~SqliteConnection();
    SqliteConnection(SqliteConnection&& other) noexcept;
    SqliteConnection& operator=(SqliteConnection&& other) noexcept;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    bool IsOpen() const { return db_ != nullptr && openCode_ == 0; }

    // How long a statement waits for another connection's lock before it fails as busy.
    void SetBusyTimeout(std::chrono::milliseconds timeout);

    // Runs SQL of our own without parameters (schema, pragmas, transaction control); false
    // when a statement failed.
    bool Execute(std::string_view sql);

    // The primary result code of the last failure (SQLITE_BUSY, SQLITE_NOTADB, ...), 0 when none.
    int ErrorCode() const;
    // The errno behind the last failure of the system underneath (an I/O error, a file that
    // could not be opened), 0 when none is known; meaningful only when ErrorCode() is
    // SQLITE_IOERR or SQLITE_CANTOPEN.
    int SystemError() const;

    // The rows the last INSERT, UPDATE or DELETE touched.
    int Changes() const;

    sqlite3* Handle() const { return db_; }

  private:
    void Release();

    sqlite3* db_ = nullptr;
    int openCode_ = 0;
};

}  // namespace vazoz
