// A write transaction that rolls back unless it was committed, so that a failure or an early
// return part-way leaves the database as it was before.
#pragma once

#include "shelf/sqlite_connection.h"

namespace vazoz {

class SqliteTransaction {
  public:
    // Takes the write lock at once (BEGIN IMMEDIATE), waiting up to the busy time-out, so that
    // two writers never deadlock half-way; check IsActive().
    explicit SqliteTransaction(SqliteConnection& db);
    ~SqliteTransaction();
    SqliteTransaction(SqliteTransaction&& other) noexcept;
    SqliteTransaction& operator=(SqliteTransaction&& other) noexcept;
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    bool IsActive() const { return db_ != nullptr; }

    // false when the transaction was not active or the commit failed; a failed commit stays
    // active, so the connection's error can be read before the destructor rolls back.
    bool Commit();

  private:
    void RollBack();

    SqliteConnection* db_ = nullptr;
};

}  // namespace vazoz
