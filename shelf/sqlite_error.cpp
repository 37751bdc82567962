#include "shelf/sqlite_error.h"

#include <sqlite3.h>

namespace vazoz {
namespace {

// SQLite reads errno for sqlite3_system_errno only after its own clean-up, which may have
// replaced it; each of its files keeps the errno of its own last failed call. The journal (in
// WAL mode: the write-ahead log) takes the writes of a transaction, the database those of a
// checkpoint.
int SystemErrorOf(sqlite3* db) {
    int error = 0;
    sqlite3_file* journal = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK &&
        journal != nullptr && journal->pMethods != nullptr) {
        journal->pMethods->xFileControl(journal, SQLITE_FCNTL_LAST_ERRNO, &error);
    }
    if (error == 0) {
        sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &error);
    }
    return error != 0 ? error : sqlite3_system_errno(db);
}

bool FailedUnderneath(int primary) {
    return primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN;
}

}  // namespace

SqliteError SqliteErrorOf(sqlite3* db, int code) {
    const int primary = code & 0xff;
    return {primary, FailedUnderneath(primary) ? SystemErrorOf(db) : 0};
}

SqliteError SqliteOpenErrorOf(sqlite3* db, int code) {
    if (db == nullptr) {
        return {SQLITE_NOMEM, 0};  // SQLite could not even allocate its handle
    }
    const int primary = code & 0xff;
    return {primary, FailedUnderneath(primary) ? sqlite3_system_errno(db) : 0};
}

}  // namespace vazoz
