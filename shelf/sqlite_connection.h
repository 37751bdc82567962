// One open SQLite database: the handle is closed with the object. A connection belongs to one
// thread at a time (it is opened without SQLite's own locking between threads).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "shelf/sqlite_error.h"
#include "shelf/sqlite_statement.h"
#include "text/unique_handle.h"

struct sqlite3;

namespace vazoz {

class SqliteConnection {
  public:
    // Opens `file` for reading and writing, creating it when it is missing; check IsOpen().
    // Nothing is read or written before the first statement.
    explicit SqliteConnection(const std::filesystem::path& file);

    bool IsOpen() const { return db_ && openError_.code == 0; }
    // Why the file could not be opened, when IsOpen() is false.
    const SqliteError& OpenError() const { return openError_; }

    // How long a statement waits for another connection's lock before it fails as busy.
    void SetBusyTimeout(std::chrono::milliseconds timeout);

    // Runs SQL of our own without parameters (schema, pragmas); the failure of the first
    // statement that failed.
    SqliteResult<void> Execute(std::string_view sql);

    // The statement of `sql`, prepared the first time it is asked for and kept for the life of
    // the connection, ready to bind. It is made ready again when the returned use ends, so
    // one use of a statement must end before the next one begins. One that failed to prepare
    // (see its Error()) is prepared again at the next use.
    KeptStatement Kept(std::string_view sql);

    // The rows the last INSERT, UPDATE or DELETE touched.
    int Changes() const;

    sqlite3* Handle() const { return db_.get(); }

  private:
    struct Close {
        void operator()(sqlite3* db) const;
    };

    UniqueHandle<sqlite3*, Close> db_;
    SqliteError openError_;
    // After db_, so that the statements are finalized before the handle closes.
    std::map<std::string, SqliteStatement, std::less<>> kept_;
};

}  // namespace vazoz
