// A write past the process's file-size limit (RLIMIT_FSIZE) raises SIGXFSZ, whose default action
// ends the program before the write's failure can be reported. Both programs ignore it at their
// start: such a write then fails with EFBIG, and the log says "文件过大" as it names any other
// failed write.
#pragma once

namespace vazoz {

void IgnoreFileSizeSignal();

}  // namespace vazoz
