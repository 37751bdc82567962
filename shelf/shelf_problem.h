// Why a bookshelf file cannot be used, and the one line that tells the user so. A shelf in
// such a state is left exactly as it is: the downloads go on without it.
#pragma once

#include <filesystem>

#include "text/text.h"

namespace vazoz {

enum class ShelfFault {
    kNotShelf,    // not an SQLite file, or one that another program made
    kDamaged,     // an SQLite file whose pages are corrupt
    kTooNew,      // written by a newer version of the program
    kBusy,        // another process held its lock longer than the busy time-out
    kUnreadable,  // the system refused (permissions, I/O errors, a full disk)
};

// The fault behind an SQLite result code that is not OK.
ShelfFault FaultOfSqliteCode(int code);

// 书架文件无法读取：<path>（<reason>）, GBK.
Text ShelfProblemText(const std::filesystem::path& file, ShelfFault fault);

}  // namespace vazoz
