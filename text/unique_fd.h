// A file descriptor, closed with its owner. That close cannot report anything: whoever must
// know whether the data reached the file closes it before, with ::close(fd.release()).
#pragma once

#include <unistd.h>

#include "text/unique_handle.h"

namespace vazoz {

struct CloseDescriptor {
    static int None() { return -1; }
    void operator()(int fd) const { ::close(fd); }
};

using UniqueFd = UniqueHandle<int, CloseDescriptor>;

}  // namespace vazoz
