#include "shelf/shelf_problem.h"

#include <sqlite3.h>

#include <cerrno>

#include "download/file_error_reason.h"
#include "net/encoding.h"
#include "settings/paths.h"

namespace vazoz {

ShelfFault FaultOf(const SqliteConnection& db) {
    switch (db.ErrorCode()) {
        case SQLITE_NOTADB:
            return ShelfFault::kNotShelf;
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return ShelfFault::kDamaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return ShelfFault::kBusy;
        case SQLITE_FULL:
            return ShelfFault::kFull;
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
            // SQLite says SQLITE_FULL only for a write that ran out of room; the growth of its
            // other files (the shared-memory index, a new file) fails as an I/O error, with the
            // system's reason underneath.
            switch (db.SystemError()) {
                case ENOSPC:
                    return ShelfFault::kFull;
                case EDQUOT:
                    return ShelfFault::kOverQuota;
                case EFBIG:
                    return ShelfFault::kTooLarge;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return ShelfFault::kUnreadable;
}

int ErrnoOfShelfFault(ShelfFault fault) {
    switch (fault) {
        case ShelfFault::kFull:
            return ENOSPC;
        case ShelfFault::kOverQuota:
            return EDQUOT;
        case ShelfFault::kTooLarge:
            return EFBIG;
        default:
            return EIO;
    }
}

namespace {

Text Reason(ShelfFault fault) {
    switch (fault) {
        case ShelfFault::kNotShelf:
            return Gbk("不是书架文件");
        case ShelfFault::kDamaged:
            return Gbk("文件已损坏");
        case ShelfFault::kTooNew:
            return Gbk("版本过新");
        case ShelfFault::kBusy:
            return Gbk("被占用");
        case ShelfFault::kFull:
        case ShelfFault::kOverQuota:
        case ShelfFault::kTooLarge:
            // In the words the log has for a book's file that fails the same way.
            return FileErrorReason(ErrnoOfShelfFault(fault));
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
