#include "download/file_size_signal.h"

#include <csignal>

namespace vazoz {

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace vazoz
