// What the bookshelf window shows of each novel: one GBK text per column, so that the window
// only places texts and the shapes of the texts are tested without a window.
#pragma once

#include <vector>

#include "shelf/bookshelf.h"
#include "shelf/update_job.h"
#include "text/text.h"

namespace vazoz {

struct ShelfRow {
    Text title;
    Text source;
    Text chapters;  // "<written>/<listed>"
    Text state;     // 完成 or 未完成
    Text updated;   // "YYYY-MM-DD HH:MM:SS" local time; empty when never updated

    bool operator==(const ShelfRow&) const = default;
};

ShelfRow ShelfRowOf(const ShelfEntry& entry);

// What the check column says of a novel after "检查更新": "有更新：+<M>" for M chapters an update
// would append, "已是最新", or "检查失败：<reason>" when its chapter list did not arrive.
Text CheckText(const UpdateCheck& check);

// Carries the listed count of every check whose list arrived into the entry it belongs to, so
// the table shows the new totals whatever the shelf recorded.
void ApplyChecks(std::vector<ShelfEntry>& entries, const std::vector<UpdateCheck>& checks);

}  // namespace vazoz
