// One prepared SQL statement. Values reach SQLite only through bound parameters, so text from
// outside never becomes part of the SQL.
#pragma once

#include <cstdint>
#include <string_view>

#include "shelf/sqlite_connection.h"

struct sqlite3_stmt;

namespace vazoz {

enum class StepResult {
    kRow,     // a result row is ready for the Column functions
    kDone,    // the statement has run to its end
    kFailed,  // see the connection's ErrorCode()
};

enum class ColumnKind { kInteger, kFloat, kText, kBlob, kNull };

class SqliteStatement {
  public:
    // Prepares `sql` on `db`, which must outlive the statement; check IsValid().
    SqliteStatement(SqliteConnection& db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool IsValid() const { return stmt_ != nullptr; }

    // Parameters count from 1, as in SQLite. The bytes are copied at once. A failed bind makes
    // the next Step fail.
    void BindInteger(int index, std::int64_t value);
    void BindText(int index, std::string_view utf8);
    void BindBlob(int index, std::string_view bytes);
    void BindNull(int index);

    StepResult Step();
    // Steps to the end, for statements without result rows; true when it got there.
    bool Run();
    // Makes the statement ready to run again; the bound values stay.
    void Reset();

    // Columns count from 0 and are read after Step returned kRow.
    ColumnKind Kind(int column) const;
    std::int64_t Integer(int column) const;
    // The column's bytes as stored (text without conversion); valid until the next Step.
    std::string_view Bytes(int column) const;

  private:
    void Release();
    void Check(int bindCode);

    sqlite3_stmt* stmt_ = nullptr;
    bool bindFailed_ = false;
};

}  // namespace vazoz
