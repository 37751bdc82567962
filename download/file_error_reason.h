// Why a novel's file could not be written, in words the log shows to the user.
#pragma once

#include "text/text.h"

namespace vazoz {

// A short GBK phrase for an errno value of creating or writing a file; unknown values give
// "错误代码 " and the number.
Text FileErrorReason(int error);

}  // namespace vazoz
