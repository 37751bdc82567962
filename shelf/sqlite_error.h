// Why an SQLite call failed, as the call itself returned it: never the connection's last
// error, which a later call (or a failure that never reached SQLite, such as a bad parameter)
// would leave stale.
#pragma once

#include "text/expected.h"

struct sqlite3;

namespace vazoz {

struct SqliteError {
    int code = 0;         // the primary result code (SQLITE_BUSY, SQLITE_NOTADB, ...)
    int systemError = 0;  // for SQLITE_IOERR and SQLITE_CANTOPEN the errno behind it; else 0

    bool operator==(const SqliteError&) const = default;
};

template <class T>
using SqliteResult = Expected<T, SqliteError>;

// The error of a call on the open connection `db` that returned `code`; an extended result code
// counts as its primary one. The errno must be read at once: the next failure of the system
// underneath replaces it.
SqliteError SqliteErrorOf(sqlite3* db, int code);
// The same for sqlite3_open_v2, whose handle `db` (null when not even that could be made) has
// no files.
SqliteError SqliteOpenErrorOf(sqlite3* db, int code);

}  // namespace vazoz
