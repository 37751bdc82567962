// Why a bookshelf file cannot be used, and the one line that tells the user so. A shelf in
// such a state is left exactly as it is: the downloads go on without it.
#pragma once

#include <filesystem>

#include "shelf/sqlite_connection.h"
#include "text/text.h"

namespace vazoz {

enum class ShelfFault {
    kNotShelf,    // not an SQLite file, or one that another program made
    kDamaged,     // an SQLite file whose pages are corrupt
    kTooNew,      // written by a newer version of the program
    kBusy,        // another process held its lock longer than the busy time-out
    kFull,        // no room left on the disk
    kOverQuota,   // no room left in the user's disk quota
    kTooLarge,    // the file would pass the process's file-size limit
    kUnreadable,  // the system refused for another reason (permissions, I/O errors)
};

// The fault behind the last failure of `db`: its SQLite result code, and for a failure of the
// system underneath, the errno the system gave.
ShelfFault FaultOf(const SqliteConnection& db);

// The errno a file of the book would have failed with for the same reason: ENOSPC, EDQUOT,
// EFBIG, or EIO for every fault that has no errno of its own.
int ErrnoOfShelfFault(ShelfFault fault);

// 书架文件无法读取：<path>（<reason>）, GBK.
Text ShelfProblemText(const std::filesystem::path& file, ShelfFault fault);

}  // namespace vazoz
