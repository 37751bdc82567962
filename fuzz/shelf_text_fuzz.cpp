// Shelf text: whatever GBK text is stored reads back byte for byte, and an equality in SQL with
// the same text bound again finds its row.
#include "fuzz/fuzz_check.h"
#include "shelf/shelf_text.h"
#include "shelf/sqlite_connection.h"
#include "shelf/sqlite_statement.h"

namespace {

vazoz::SqliteConnection& Shelf() {
    static vazoz::SqliteConnection db = [] {
        vazoz::SqliteConnection opened(":memory:");
        VAZOZ_FUZZ_CHECK(opened.Execute("CREATE TABLE t (v)"));
        return opened;
    }();
    return db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vazoz::Text text =
        vazoz::ToText(std::string_view(reinterpret_cast<const char*>(data), size));
    vazoz::SqliteConnection& db = Shelf();
    VAZOZ_FUZZ_CHECK(db.IsOpen());
    VAZOZ_FUZZ_CHECK(db.Execute("DELETE FROM t"));
    {
        vazoz::SqliteStatement insert(db, "INSERT INTO t (v) VALUES (?1)");
        vazoz::BindShelfText(insert, 1, text);
        VAZOZ_FUZZ_CHECK(insert.Run());
    }
    vazoz::SqliteStatement select(db, "SELECT v FROM t");
    VAZOZ_FUZZ_CHECK(select.Step() == vazoz::StepResult::kRow);
    VAZOZ_FUZZ_CHECK(vazoz::ShelfTextColumn(select, 0) == text);

    vazoz::SqliteStatement same(db, "SELECT count(*) FROM t WHERE v = ?1");
    vazoz::BindShelfText(same, 1, text);
    VAZOZ_FUZZ_CHECK(same.Step() == vazoz::StepResult::kRow);
    VAZOZ_FUZZ_CHECK(same.Integer(0) == 1);
    return 0;
}
