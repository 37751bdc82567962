// One prepared SQL statement. Values reach SQLite only through bound parameters, so text from
// outside never becomes part of the SQL. A statement reports its own failures: that of its
// preparation, of a bind or of a step, as that call returned it.
#pragma once

#include <cstdint>
#include <string_view>

#include "shelf/sqlite_error.h"
#include "text/unique_handle.h"

struct sqlite3_stmt;

namespace vazoz {

class SqliteConnection;

enum class StepResult {
    kRow,     // a result row is ready for the Column functions
    kDone,    // the statement has run to its end
    kFailed,  // see Error()
};

enum class ColumnKind { kInteger, kFloat, kText, kBlob, kNull };

// How long a statement is meant to live: SQLite keeps one that it is told is kept for many
// uses out of the small short-lived memory it gives its one-use statements.
enum class StatementLife { kOnce, kKept };

class SqliteStatement {
  public:
    // Prepares `sql` on `db`, which must outlive the statement; check IsValid().
    SqliteStatement(SqliteConnection& db, std::string_view sql,
                    StatementLife life = StatementLife::kOnce);

    bool IsValid() const { return static_cast<bool>(stmt_); }

    // Parameters count from 1, as in SQLite. The bytes are copied at once. A failed bind makes
    // every Step fail until Rebind.
    void BindInteger(int index, std::int64_t value);
    void BindText(int index, std::string_view utf8);
    void BindBlob(int index, std::string_view bytes);
    void BindNull(int index);

    StepResult Step();
    // Steps to the end, for statements without result rows.
    SqliteResult<void> Run();
    // Makes the statement ready to run again; the bound values stay, and so does the failure
    // of a bind.
    void Reset();
    // Makes the statement ready to run again with new values: reset, every parameter NULL
    // again, and no failure.
    void Rebind();

    // The last failure of a bind or a step since the statement was made ready (that of its
    // preparation when IsValid() is false); code 0 when there was none.
    const SqliteError& Error() const { return error_; }

    // Columns count from 0 and are read after Step returned kRow.
    ColumnKind Kind(int column) const;
    std::int64_t Integer(int column) const;
    // The column's bytes as stored (text without conversion); valid until the next Step.
    std::string_view Bytes(int column) const;

  private:
    struct Finalize {
        void operator()(sqlite3_stmt* stmt) const;
    };

    void Fail(int code);
    void Check(int bindCode);

    UniqueHandle<sqlite3_stmt*, Finalize> stmt_;
    SqliteError error_;
    bool bindFailed_ = false;
};

// Ends the use of a kept statement: it is made ready for the next one (Rebind), and so no
// longer holds the database's snapshot it read from open.
struct EndStatementUse {
    void operator()(SqliteStatement* statement) const { statement->Rebind(); }
};

// A kept statement while it is in use (see SqliteConnection::Kept).
using KeptStatement = UniqueHandle<SqliteStatement*, EndStatementUse>;

}  // namespace vazoz
