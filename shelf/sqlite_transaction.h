// A write transaction that rolls back unless it was committed, so that a failure or an early
// return part-way leaves the database as it was before.
#pragma once

#include "shelf/sqlite_connection.h"
#include "shelf/sqlite_error.h"
#include "text/unique_handle.h"

namespace vazoz {

class SqliteTransaction {
  public:
    // Takes the write lock at once (BEGIN IMMEDIATE), waiting up to the busy time-out, so that
    // two writers never deadlock half-way; check IsActive(), and Error() when it is not.
    explicit SqliteTransaction(SqliteConnection& db);

    bool IsActive() const { return static_cast<bool>(db_); }
    // Why the transaction could not begin.
    const SqliteError& Error() const { return beginError_; }

    // Fails when the transaction is not active or the commit failed; a failed commit stays
    // active, and the destructor rolls it back.
    SqliteResult<void> Commit();

  private:
    struct RollBack {
        void operator()(SqliteConnection* db) const;
    };

    SqliteError beginError_;
    UniqueHandle<SqliteConnection*, RollBack> db_;
};

}  // namespace vazoz
