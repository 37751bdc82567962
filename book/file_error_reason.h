// Why a novel's file could not be written, in words the log shows to the user.
#pragma once

#include "text/text.h"

namespace vazoz {

// Not an errno: the file being written was removed or replaced while it was open.
inline constexpr int kFileMovedAway = -1;

// Why a book's file could not be created or written: the errno of the first call that failed,
// or kFileMovedAway. It stays a number until the log line that shows it.
struct FileFault {
    int code = 0;

    bool operator==(const FileFault&) const = default;
};

// A short GBK phrase for an errno value of creating or writing a file; unknown values give
// "错误代码 " and the number. kFileMovedAway gives "文件已被移走".
Text FileErrorReason(int error);
inline Text FileErrorReason(FileFault fault) {
    return FileErrorReason(fault.code);
}

}  // namespace vazoz
