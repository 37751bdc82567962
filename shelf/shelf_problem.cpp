#include "shelf/shelf_problem.h"

#include <sqlite3.h>

#include <cerrno>

#include "book/file_error_reason.h"
#include "net/encoding.h"
#include "settings/paths.h"

namespace vazoz {
namespace {

using Kind = ShelfFault::Kind;

Kind KindOf(const SqliteError& error) {
    switch (error.code) {
        case SQLITE_NOTADB:
            return Kind::kNotShelf;
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return Kind::kDamaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Kind::kBusy;
        case SQLITE_FULL:
            return Kind::kFull;
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
            // SQLite says SQLITE_FULL only for a write that ran out of room; the growth of its
            // other files (the shared-memory index, a new file) fails as an I/O error, with the
            // system's reason underneath.
            switch (error.systemError) {
                case ENOSPC:
                    return Kind::kFull;
                case EDQUOT:
                    return Kind::kOverQuota;
                case EFBIG:
                    return Kind::kTooLarge;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return Kind::kUnreadable;
}

Text Reason(const ShelfFault& fault) {
    switch (fault.kind) {
        case Kind::kNotShelf:
            return Gbk("不是书架文件");
        case Kind::kDamaged:
            return Gbk("文件已损坏");
        case Kind::kTooNew:
            return Gbk("版本过新");
        case Kind::kBusy:
            return Gbk("被占用");
        case Kind::kFull:
        case Kind::kOverQuota:
        case Kind::kTooLarge:
            // In the words the log has for a book's file that fails the same way.
            return FileErrorReason(ErrnoOfShelfFault(fault));
        case Kind::kUnreadable:
            break;
    }
    return Gbk("无法读写");
}

}  // namespace

ShelfFault FaultOf(const SqliteError& error) {
    return {KindOf(error), error};
}

int ErrnoOfShelfFault(const ShelfFault& fault) {
    switch (fault.kind) {
        case Kind::kFull:
            return ENOSPC;
        case Kind::kOverQuota:
            return EDQUOT;
        case Kind::kTooLarge:
            return EFBIG;
        default:
            return EIO;
    }
}

Text ShelfProblemText(const std::filesystem::path& file, const ShelfFault& fault) {
    return Gbk("书架文件无法读取：") + FromFsPath(file) + Gbk("（") + Reason(fault) + Gbk("）");
}

}  // namespace vazoz
