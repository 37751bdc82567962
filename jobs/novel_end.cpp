#include "jobs/novel_end.h"

#include "net/encoding.h"
#include "settings/paths.h"
#include "text/time_text.h"

namespace vazoz {
namespace {

Text SavedText(const char* what, SavedChapters saved) {
    return Gbk(what) + IntToText(saved.saved) + "/" + IntToText(saved.listed) + Gbk(" 章");
}

Text DoneText(const NovelDone& done) {
    switch (done.how) {
        case NovelDone::How::kUpToDate:
            return Gbk("已是最新");
        case NovelDone::How::kUpdated:
            return Gbk("更新完成：新增 ") + IntToText(done.added) + Gbk(" 章");
        case NovelDone::How::kDownloaded:
            break;
    }
    return done.savedAs.empty() ? Gbk("下载完成") : Gbk("下载完成，保存为：") + done.savedAs;
}

struct FaultLine {
    const DownloadEnvironment& env;
    const NovelName& name;

    Text operator()(const ListPageFault& list) const {
        return NovelLine(env, name, Gbk("下载失败：目录页（") + ReasonOf(list.fault) + Gbk("）"));
    }
    Text operator()(const BookFileFault& file) const {
        return FileFailureLine(env, file.path, file.fault);
    }
    Text operator()(RemovedFromShelf) const {
        return NovelLine(env, name, Gbk("已移出书架，书籍未写入"));
    }
    Text operator()(const Incomplete& incomplete) const {
        return NovelLine(env, name, SavedText("下载未完成：已保存 ", incomplete.saved));
    }
    Text operator()(HeldElsewhere) const {
        return NovelLine(env, name, Gbk("正在由另一个下载写入"));
    }
    Text operator()(const UnknownSource& unknown) const {
        return NovelLine(env, name, Gbk("下载失败：没有这个书源（") + unknown.source + Gbk("）"));
    }
    Text operator()(ShelfLost) const { return {}; }
};

}  // namespace

Text Stamp(const DownloadEnvironment& env) {
    return "[" + TimeText(env.now(), TimeStyle::kDashes, TimePart::kAll) + "]";
}

Text LogName(const NovelName& name) {
    Text named = Gbk("《") + name.title + Gbk("》");
    if (!name.source.empty()) {
        named += Gbk("（") + name.source + Gbk("）");
    }
    return named;
}

Text NovelLine(const DownloadEnvironment& env, const NovelName& name, std::string_view what) {
    return Stamp(env) + LogName(name) + Text(what) + "\r\n";
}

Text FileFailureLine(const DownloadEnvironment& env, const std::filesystem::path& path,
                     FileFault fault) {
    return Stamp(env) + Gbk("无法写入文件：") + FromFsPath(path) + Gbk("（") +
           FileErrorReason(fault) + Gbk("）\r\n");
}

Text ClosingLine(const DownloadEnvironment& env, const NovelRun& novel) {
    switch (novel.end.End()) {
        case RunEnd::kDone:
            return NovelLine(env, novel.name, DoneText(novel.end.Value()));
        case RunEnd::kStopped:
            return NovelLine(env, novel.name, SavedText("已停止：已保存 ", novel.end.HowFar()));
        case RunEnd::kFailed:
            break;
    }
    return std::visit(FaultLine{env, novel.name}, novel.end.Why());
}

}  // namespace vazoz
