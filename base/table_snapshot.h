// A copy of a result table that another thread may read while the original goes on changing.
#pragma once

#include <memory>

#include "base/memory_result_table.h"

namespace vazoz {

// Every grid row (header included) and every hidden item of `table`, as they are now.
std::shared_ptr<MemoryResultTable> SnapshotOf(const ResultTable& table);

}  // namespace vazoz
