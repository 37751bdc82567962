// How the program's GBK text is kept in the shelf. Text that GBK and UTF-8 carry both ways is
// stored as UTF-8 TEXT, readable by any SQLite tool; anything else (a byte GBK has no character
// for, a lead byte without its trail) is kept as a BLOB of its GBK bytes, so that every text
// comes back exactly as it went in. The same text is always stored the same way, so equality
// in SQL still finds it.
#pragma once

#include "shelf/sqlite_statement.h"
#include "text/text.h"

namespace vazoz {

void BindShelfText(SqliteStatement& statement, int index, const Text& gbk);
Text ShelfTextColumn(const SqliteStatement& statement, int column);

}  // namespace vazoz
