// Why a bookshelf cannot be used, and the one line that tells the user so. A shelf in such a
// state is left exactly as it is: the downloads go on without it.
#pragma once

#include <filesystem>

#include "shelf/sqlite_error.h"
#include "text/expected.h"
#include "text/text.h"

namespace vazoz {

struct ShelfFault {
    enum class Kind {
        kNotShelf,    // not an SQLite file, or one that another program made
        kDamaged,     // an SQLite file whose pages are corrupt
        kTooNew,      // written by a newer version of the program
        kBusy,        // another process held its lock longer than the busy time-out
        kFull,        // no room left on the disk
        kOverQuota,   // no room left in the user's disk quota
        kTooLarge,    // the file would pass the process's file-size limit
        kUnreadable,  // the system refused for another reason (permissions, I/O errors)
    };

    Kind kind = Kind::kUnreadable;
    // What SQLite returned, with the system's errno where it has one; code 0 for a fault that
    // the program found itself (a newer version, another program's tables).
    SqliteError cause;

    bool operator==(const ShelfFault&) const = default;
};

// What every call on the shelf that can fail gives back.
template <class T>
using ShelfResult = Expected<T, ShelfFault>;

// The fault behind a failed SQLite call: the kind its result code says, and for a failure of
// the system underneath, the kind of the errno the system gave.
ShelfFault FaultOf(const SqliteError& error);

// The errno a file of the book would have failed with for the same reason: ENOSPC, EDQUOT,
// EFBIG, or EIO for every fault that has no errno of its own.
int ErrnoOfShelfFault(const ShelfFault& fault);

// 书架文件无法读取：<path>（<reason>）, GBK.
Text ShelfProblemText(const std::filesystem::path& file, const ShelfFault& fault);

}  // namespace vazoz
