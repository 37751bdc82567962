// Why a file or folder could not be used, in words a person reads (UTF-8): never the C library's
// English text of an errno.
#pragma once

#include <string>

namespace vazoz {

enum class FileAccess { kRead, kWrite };

// A short phrase for an errno value met while reading or writing a file, or creating or locking
// one; an unknown value gives "错误代码 " and the number.
std::string FileErrorText(int error, FileAccess access = FileAccess::kWrite);

}  // namespace vazoz
