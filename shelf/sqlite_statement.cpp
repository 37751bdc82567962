#include "shelf/sqlite_statement.h"

#include <sqlite3.h>

#include <utility>

namespace vazoz {

SqliteStatement::SqliteStatement(SqliteConnection& db, std::string_view sql) {
    if (!db.IsOpen()) {
        return;
    }
    if (sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &stmt_,
                           nullptr) != SQLITE_OK) {
        Release();
    }
}

SqliteStatement::~SqliteStatement() {
    Release();
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)),
      bindFailed_(std::exchange(other.bindFailed_, false)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        Release();
        stmt_ = std::exchange(other.stmt_, nullptr);
        bindFailed_ = std::exchange(other.bindFailed_, false);
    }
    return *this;
}

void SqliteStatement::Release() {
    if (stmt_ != nullptr) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

void SqliteStatement::Check(int bindCode) {
    if (bindCode != SQLITE_OK) {
        bindFailed_ = true;
    }
}

void SqliteStatement::BindInteger(int index, std::int64_t value) {
    if (stmt_ != nullptr) {
        Check(sqlite3_bind_int64(stmt_, index, value));
    }
}

void SqliteStatement::BindText(int index, std::string_view utf8) {
    if (stmt_ != nullptr) {
        Check(sqlite3_bind_text64(stmt_, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8));
    }
}

void SqliteStatement::BindBlob(int index, std::string_view bytes) {
    if (stmt_ != nullptr) {
        // A null pointer would bind NULL instead of an empty blob.
        static constexpr char kNothing = 0;
        Check(sqlite3_bind_blob64(stmt_, index, bytes.empty() ? &kNothing : bytes.data(),
                                  bytes.size(), SQLITE_TRANSIENT));
    }
}

void SqliteStatement::BindNull(int index) {
    if (stmt_ != nullptr) {
        Check(sqlite3_bind_null(stmt_, index));
    }
}

StepResult SqliteStatement::Step() {
    if (stmt_ == nullptr || bindFailed_) {
        return StepResult::kFailed;
    }
    switch (sqlite3_step(stmt_)) {
        case SQLITE_ROW:
            return StepResult::kRow;
        case SQLITE_DONE:
            return StepResult::kDone;
        default:
            return StepResult::kFailed;
    }
}

bool SqliteStatement::Run() {
    StepResult result = Step();
    while (result == StepResult::kRow) {
        result = Step();
    }
    return result == StepResult::kDone;
}

void SqliteStatement::Reset() {
    if (stmt_ != nullptr) {
        sqlite3_reset(stmt_);
    }
}

ColumnKind SqliteStatement::Kind(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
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
    return sqlite3_column_int64(stmt_, column);
}

std::string_view SqliteStatement::Bytes(int column) const {
    // For text, sqlite3_column_blob gives the stored bytes without a conversion.
    const void* data = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    if (data == nullptr || size <= 0) {
        return {};
    }
    return {static_cast<const char*>(data), static_cast<std::size_t>(size)};
}

}  // namespace vazoz
