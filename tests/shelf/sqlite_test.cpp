#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "shelf/sqlite_connection.h"
#include "shelf/sqlite_statement.h"
#include "shelf/sqlite_transaction.h"
#include "tests/support/scratch_folder.h"

namespace vazoz {
namespace {

// The rows of table t as "a=b" lines, read through a connection of its own.
std::string Rows(const std::filesystem::path& file) {
    SqliteConnection db(file);
    SqliteStatement query(db, "SELECT a, b FROM t ORDER BY a");
    std::string rows;
    while (query.Step() == StepResult::kRow) {
        rows += std::to_string(query.Integer(0)) + "=" + std::string(query.Bytes(1)) + "\n";
    }
    return rows;
}

class SqliteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(db_.IsOpen());
        ASSERT_TRUE(db_.Execute("PRAGMA journal_mode = WAL; CREATE TABLE t (a INTEGER, b)"));
    }

    bool Insert(std::int64_t a, std::string_view b) {
        SqliteStatement insert(db_, "INSERT INTO t (a, b) VALUES (?1, ?2)");
        insert.BindInteger(1, a);
        insert.BindText(2, b);
        return insert.Run().has_value();
    }

    test::ScratchFolder folder_;
    std::filesystem::path file_ = folder_ / "t.sqlite";
    SqliteConnection db_{file_};
};

TEST_F(SqliteTest, BoundValuesComeBackTypedAndUnchanged) {
    SqliteStatement insert(db_, "INSERT INTO t (a, b) VALUES (?1, ?2)");
    const std::string withZero("x\0y'); DROP TABLE t; --", 24);
    insert.BindInteger(1, -(std::int64_t{1} << 40));
    insert.BindBlob(2, withZero);
    ASSERT_TRUE(insert.Run());
    insert.Reset();
    insert.BindInteger(1, 7);
    insert.BindNull(2);
    ASSERT_TRUE(insert.Run());
    insert.Reset();
    insert.BindInteger(1, 8);
    insert.BindBlob(2, "");
    ASSERT_TRUE(insert.Run());

    SqliteStatement query(db_, "SELECT a, b FROM t ORDER BY a");
    ASSERT_EQ(query.Step(), StepResult::kRow);
    EXPECT_EQ(query.Integer(0), -(std::int64_t{1} << 40));
    EXPECT_EQ(query.Kind(1), ColumnKind::kBlob);
    EXPECT_EQ(query.Bytes(1), withZero);
    ASSERT_EQ(query.Step(), StepResult::kRow);
    EXPECT_EQ(query.Kind(1), ColumnKind::kNull);
    ASSERT_EQ(query.Step(), StepResult::kRow);
    EXPECT_EQ(query.Kind(1), ColumnKind::kBlob);  // an empty blob, not NULL
    EXPECT_EQ(query.Bytes(1), "");
    EXPECT_EQ(query.Step(), StepResult::kDone);
}

TEST_F(SqliteTest, FailuresAreReportedNotHidden) {
    SqliteStatement wrong(db_, "SELECT nothing FROM nowhere");
    EXPECT_FALSE(wrong.IsValid());
    EXPECT_EQ(wrong.Step(), StepResult::kFailed);
    EXPECT_EQ(wrong.Error().code, SQLITE_ERROR);

    // A failed bind never reaches SQLite's step, so the connection's last error is still the
    // one above: the statement says its own.
    SqliteStatement outOfRange(db_, "INSERT INTO t (a) VALUES (?1)");
    outOfRange.BindInteger(2, 1);
    EXPECT_EQ(outOfRange.Step(), StepResult::kFailed);
    EXPECT_EQ(outOfRange.Run().error(), (SqliteError{SQLITE_RANGE, 0}));
    EXPECT_EQ(Rows(file_), "");
}

TEST_F(SqliteTest, AnotherConnectionSeesATransactionOnlyOnceCommitted) {
    {
        SqliteTransaction transaction(db_);
        ASSERT_TRUE(transaction.IsActive());
        ASSERT_TRUE(Insert(1, "one"));
        ASSERT_TRUE(Insert(2, "two"));
        EXPECT_EQ(Rows(file_), "");  // mid-transaction: nothing of it outside
        ASSERT_TRUE(transaction.Commit());
        EXPECT_FALSE(transaction.IsActive());
    }
    EXPECT_EQ(Rows(file_), "1=one\n2=two\n");
}

TEST_F(SqliteTest, ATransactionNotCommittedIsRolledBack) {
    {
        SqliteTransaction transaction(db_);
        ASSERT_TRUE(Insert(1, "one"));
        SqliteTransaction moved = std::move(transaction);
        EXPECT_FALSE(transaction.IsActive());
        EXPECT_TRUE(moved.IsActive());
    }
    EXPECT_EQ(Rows(file_), "");
    ASSERT_TRUE(Insert(3, "three"));  // the connection is usable again at once
    EXPECT_EQ(Rows(file_), "3=three\n");
}

TEST_F(SqliteTest, ASecondWriterWaitsOnlyAsLongAsItsBusyTimeout) {
    SqliteTransaction first(db_);
    ASSERT_TRUE(first.IsActive());
    SqliteConnection other(file_);
    other.SetBusyTimeout(std::chrono::milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    SqliteTransaction second(other);
    EXPECT_FALSE(second.IsActive());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(second.Error().code, SQLITE_BUSY);
}

TEST_F(SqliteTest, MovedHandlesCloseOnce) {
    SqliteConnection moved = std::move(db_);
    EXPECT_FALSE(db_.IsOpen());
    ASSERT_TRUE(moved.IsOpen());
    SqliteStatement statement(moved, "SELECT 1");
    SqliteStatement target(moved, "SELECT 2");
    target = std::move(statement);
    EXPECT_FALSE(statement.IsValid());
    ASSERT_EQ(target.Step(), StepResult::kRow);
    EXPECT_EQ(target.Integer(0), 1);
}

}  // namespace
}  // namespace vazoz
