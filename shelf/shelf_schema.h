// The tables of the bookshelf and the steps that bring an older file up to date. The schema
// version is the file's PRAGMA user_version; version N is made by the N-th migration.
#pragma once

#include <optional>

#include "shelf/shelf_problem.h"
#include "shelf/sqlite_connection.h"

namespace vazoz {

inline constexpr int kShelfSchemaVersion = 3;

// The file's schema version; nullopt when it cannot be read (see the connection's ErrorCode()).
std::optional<int> ShelfSchemaVersion(SqliteConnection& db);

// Applies every missing migration, each in a transaction of its own, and otherwise takes and
// releases the write lock once, so that a shelf another process keeps locked is found now and
// not half-way through a download. nullopt when the file is up to date.
std::optional<ShelfFault> MigrateShelf(SqliteConnection& db);

}  // namespace vazoz
