#include "jobs/shelf_rows.h"

#include "net/encoding.h"
#include "text/time_text.h"

namespace vazoz {

ShelfRow ShelfRowOf(const ShelfEntry& entry) {
    return {entry.novel.title, entry.novel.source,
            IntToText(entry.chaptersWritten) + "/" + IntToText(entry.listedCount),
            Gbk(entry.complete ? "完成" : "未完成"),
            entry.updated ? TimeText(LocalTime(*entry.updated), TimeStyle::kDashes) : Text()};
}

Text CheckText(const UpdateCheck& check) {
    if (!check.listArrived) {
        return Gbk("检查失败：") + check.reason;
    }
    if (check.newChapters > 0) {
        return Gbk("有更新：+") + IntToText(check.newChapters);
    }
    return Gbk("已是最新");
}

void ApplyChecks(std::vector<ShelfEntry>& entries, const std::vector<UpdateCheck>& checks) {
    for (const UpdateCheck& check : checks) {
        if (!check.listArrived) {
            continue;
        }
        for (ShelfEntry& entry : entries) {
            if (entry.id == check.novel) {
                entry.listedCount = check.listed;
            }
        }
    }
}

}  // namespace vazoz
