#include "shelf/shelf_text.h"

#include "net/encoding.h"

namespace vazoz {

void BindShelfText(SqliteStatement& statement, int index, const Text& gbk) {
    const Text utf8 = GbkToUtf8(gbk);
    if (Utf8ToWholeText(utf8) == gbk) {
        statement.BindText(index, utf8);
    } else {
        statement.BindBlob(index, gbk);
    }
}

Text ShelfTextColumn(const SqliteStatement& statement, int column) {
    const std::string_view stored = statement.Bytes(column);
    if (statement.Kind(column) == ColumnKind::kText) {
        return Utf8ToWholeText(stored);
    }
    return Text(stored);
}

}  // namespace vazoz
