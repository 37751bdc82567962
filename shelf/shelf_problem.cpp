#include "shelf/shelf_problem.h"

#include <sqlite3.h>

#include "net/encoding.h"
#include "settings/paths.h"

namespace vazoz {

ShelfFault FaultOfSqliteCode(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
            return ShelfFault::kNotShelf;
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return ShelfFault::kDamaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return ShelfFault::kBusy;
        default:
            return ShelfFault::kUnreadable;
    }
}

namespace {

const Text& Reason(ShelfFault fault) {
    switch (fault) {
        case ShelfFault::kNotShelf:
            return Gbk("不是书架文件");
        case ShelfFault::kDamaged:
            return Gbk("文件已损坏");
        case ShelfFault::kTooNew:
            return Gbk("版本过新");
        case ShelfFault::kBusy:
            return Gbk("被占用");
        case ShelfFault::kUnreadable:
            break;
    }
    return Gbk("无法读写");
}

}  // namespace

Text ShelfProblemText(const std::filesystem::path& file, ShelfFault fault) {
    return Gbk("书架文件无法读取：") + FromFsPath(file) + Gbk("（") + Reason(fault) + Gbk("）");
}

}  // namespace vazoz
