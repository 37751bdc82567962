#include "shelf/shelf_rows.h"

#include <ctime>

#include "download/time_text.h"
#include "net/encoding.h"

namespace vazoz {
namespace {

Text LocalTimeText(std::chrono::sys_seconds when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    const std::array<Text, 6> f = SplitTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                             local.tm_hour, local.tm_min, local.tm_sec});
    return f[0] + "-" + f[1] + "-" + f[2] + " " + f[3] + ":" + f[4] + ":" + f[5];
}

}  // namespace

ShelfRow ShelfRowOf(const ShelfEntry& entry) {
    return {entry.novel.title, entry.novel.source,
            IntToText(entry.chaptersWritten) + "/" + IntToText(entry.listedCount),
            Gbk(entry.complete ? "完成" : "未完成"),
            entry.updated ? LocalTimeText(*entry.updated) : Text()};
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
