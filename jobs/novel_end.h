// How one novel of a job ends: done (whole), failed with its cause, or stopped with how far it
// got; and the log's novel lines, made from that only where the closing line is reported.
#pragma once

#include <filesystem>
#include <string_view>
#include <variant>

#include "book/file_error_reason.h"
#include "download/download_environment.h"
#include "download/page_retry.h"
#include "text/run_outcome.h"
#include "text/text.h"

namespace vazoz {

// Chapters saved of a novel (in the file, or for an EPUB on the shelf) and those its list holds.
struct SavedChapters {
    int saved = 0;
    int listed = 0;
};

// A novel whose book holds every chapter of its list.
struct NovelDone {
    enum class How {
        kDownloaded,  // "下载完成", naming the file when the title could not be its name
        kUpToDate,    // "已是最新"
        kUpdated,     // "更新完成：新增 N 章"
    };
    How how = How::kDownloaded;
    int added = 0;  // kUpdated: the chapters appended
    Text savedAs;   // kDownloaded: the file's path when its name is not the title; else empty
};

// The chapter list's page did not come.
struct ListPageFault {
    PageFault fault;
};
// The book's file (or the place it is moved aside to) could not be created or written.
struct BookFileFault {
    std::filesystem::path path;
    FileFault fault;
};
// Someone took the novel off the shelf while its EPUB's chapters waited there.
struct RemovedFromShelf {};
// A chapter did not arrive: the book holds the chapters before it.
struct Incomplete {
    SavedChapters saved;
};
// Another job is writing the novel; nothing of it was touched.
struct HeldElsewhere {};
// The novel's source is none the program knows (a book source removed, or no longer usable):
// there is no list to read, and nothing of the novel was touched.
struct UnknownSource {
    Text source;
};
// The shelf failed, and a novel cannot be continued without it; the shelf's own line is in
// the log already, and the novel's closing line is empty.
struct ShelfLost {};

using NovelFault = std::variant<ListPageFault, BookFileFault, RemovedFromShelf, Incomplete,
                                HeldElsewhere, UnknownSource, ShelfLost>;
using NovelEnd = RunOutcome<NovelDone, NovelFault, SavedChapters>;

// How the log names a novel: by its title, and by its source too when another novel of the
// shelf or of the job has that title, so that their lines tell them apart.
struct NovelName {
    Text title;
    Text source;  // empty when the title alone names the novel
};

// "《title》", or "《title》（source）".
Text LogName(const NovelName& name);

// A novel's end and the name its closing line gives it.
struct NovelRun {
    NovelName name;
    NovelEnd end;
};

// "[stamp]"
Text Stamp(const DownloadEnvironment& env);
// "[stamp]" + LogName(name) + what + "\r\n"; `what` is GBK.
Text NovelLine(const DownloadEnvironment& env, const NovelName& name, std::string_view what);
// "[stamp]无法写入文件：<path>（<reason>）\r\n"
Text FileFailureLine(const DownloadEnvironment& env, const std::filesystem::path& path,
                     FileFault fault);

// The novel's closing line: "《title》下载完成[，保存为：<path>]", "已是最新", "更新完成：新增 N
// 章", "已停止：已保存 K/N 章", "下载失败：目录页（<reason>）", "下载未完成：已保存 K/N 章",
// "已移出书架，书籍未写入", "正在由另一个下载写入", "下载失败：没有这个书源（<source>）",
// FileFailureLine's line, or nothing after a lost shelf.
Text ClosingLine(const DownloadEnvironment& env, const NovelRun& novel);

}  // namespace vazoz
