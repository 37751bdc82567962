#include "shelf/sqlite_statement.h"

#include <sqlite3.h>

#include "shelf/sqlite_connection.h"

namespace vazoz {

void SqliteStatement::Finalize::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

SqliteStatement::SqliteStatement(SqliteConnection& db, std::string_view sql, StatementLife life) {
    if (!db.IsOpen()) {
        error_ = {SQLITE_MISUSE, 0};
        return;
    }
    const unsigned int flags = life == StatementLife::kKept ? SQLITE_PREPARE_PERSISTENT : 0;
    sqlite3_stmt* stmt = nullptr;
    const int code = sqlite3_prepare_v3(db.Handle(), sql.data(), static_cast<int>(sql.size()),
                                        flags, &stmt, nullptr);
    stmt_.reset(stmt);
    if (code != SQLITE_OK) {
        error_ = SqliteErrorOf(db.Handle(), code);
        stmt_.reset();
    }
}

void SqliteStatement::Fail(int code) {
    error_ = SqliteErrorOf(sqlite3_db_handle(stmt_.get()), code);
}

void SqliteStatement::Check(int bindCode) {
    if (bindCode != SQLITE_OK) {
        bindFailed_ = true;
        Fail(bindCode);
    }
}

void SqliteStatement::BindInteger(int index, std::int64_t value) {
    if (stmt_) {
        Check(sqlite3_bind_int64(stmt_.get(), index, value));
    }
}

void SqliteStatement::BindText(int index, std::string_view utf8) {
    if (stmt_) {
        Check(sqlite3_bind_text64(stmt_.get(), index, utf8.data(), utf8.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8));
    }
}

void SqliteStatement::BindBlob(int index, std::string_view bytes) {
    if (stmt_) {
        // A null pointer would bind NULL instead of an empty blob.
        static constexpr char kNothing = 0;
        Check(sqlite3_bind_blob64(stmt_.get(), index, bytes.empty() ? &kNothing : bytes.data(),
                                  bytes.size(), SQLITE_TRANSIENT));
    }
}

void SqliteStatement::BindNull(int index) {
    if (stmt_) {
        Check(sqlite3_bind_null(stmt_.get(), index));
    }
}

StepResult SqliteStatement::Step() {
    if (!stmt_ || bindFailed_) {
        return StepResult::kFailed;
    }
    switch (const int code = sqlite3_step(stmt_.get())) {
        case SQLITE_ROW:
            return StepResult::kRow;
        case SQLITE_DONE:
            return StepResult::kDone;
        default:
            Fail(code);
            return StepResult::kFailed;
    }
}

SqliteResult<void> SqliteStatement::Run() {
    StepResult result = Step();
    while (result == StepResult::kRow) {
        result = Step();
    }
    if (result == StepResult::kFailed) {
        return Unexpected(error_);
    }
    return {};
}

void SqliteStatement::Reset() {
    if (stmt_) {
        sqlite3_reset(stmt_.get());
        if (!bindFailed_) {
            error_ = {};
        }
    }
}

void SqliteStatement::Rebind() {
    if (stmt_) {
        sqlite3_reset(stmt_.get());
        sqlite3_clear_bindings(stmt_.get());
        bindFailed_ = false;
        error_ = {};
    }
}

ColumnKind SqliteStatement::Kind(int column) const {
    switch (sqlite3_column_type(stmt_.get(), column)) {
        case SQLITE_INTEGER:
            return ColumnKind::kInteger;
        case SQLITE_FLOAT:
            return ColumnKind::kFloat;
        case SQLITE_TEXT:
            return ColumnKind::kText;
        case SQLITE_BLOB:
            return ColumnKind::kBlob;
        default:
            return ColumnKind::kNull;
    }
}

std::int64_t SqliteStatement::Integer(int column) const {
    return sqlite3_column_int64(stmt_.get(), column);
}

std::string_view SqliteStatement::Bytes(int column) const {
    // For text, sqlite3_column_blob gives the stored bytes without a conversion.
    const void* data = sqlite3_column_blob(stmt_.get(), column);
    const int size = sqlite3_column_bytes(stmt_.get(), column);
    if (data == nullptr || size <= 0) {
        return {};
    }
    return {static_cast<const char*>(data), static_cast<std::size_t>(size)};
}

}  // namespace vazoz
