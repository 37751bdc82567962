// The tables of the bookshelf and the steps that bring an older file up to date. The schema
// version is the file's PRAGMA user_version; version N is made by the N-th migration.
#pragma once

#include "shelf/shelf_problem.h"
#include "shelf/sqlite_connection.h"
#include "shelf/sqlite_error.h"

namespace vazoz {

inline constexpr int kShelfSchemaVersion = 6;

// PRAGMA auto_vacuum of a shelf: INCREMENTAL.
inline constexpr int kIncrementalVacuum = 2;

// The file's schema version.
SqliteResult<int> ShelfSchemaVersion(SqliteConnection& db);

// Applies every missing migration, each in a transaction of its own, and otherwise takes and
// releases the write lock once, so that a shelf another process keeps locked is found now and
// not half-way through a download.
ShelfResult<void> MigrateShelf(SqliteConnection& db);

}  // namespace vazoz
