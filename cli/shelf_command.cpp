// vazoz-cli shelf [--remove TITLE]: the novels on the shelf, or one taken off it.
#include <array>
#include <iostream>
#include <string>

#include "cli/call_arguments.h"
#include "cli/command.h"
#include "cli/shelf_access.h"
#include "cli/terminal_text.h"
#include "cli/usage.h"

namespace vazoz::cli {
namespace {

constexpr ValueFlag kRemoveFlag{"--remove", "TITLE", "书名"};
constexpr std::array kShelfFlags = {kRemoveFlag};

void PrintEntry(const ShelfEntry& entry) {
    const std::array fields = {
        TerminalField(entry.novel.title),
        TerminalField(entry.novel.source),
        std::to_string(entry.chaptersWritten),
        std::to_string(entry.listedCount),
        std::string(entry.complete ? "完成" : "未完成"),
        OneLineField(entry.novel.file.string()),
        TerminalField(entry.novel.url),
    };
    PrintFields(std::cout, fields);
}

int ListShelf() {
    std::optional<Bookshelf> shelf = OpenShelf();
    if (!shelf) {
        return kExitFailed;
    }
    const ShelfResult<std::vector<ShelfEntry>> entries = shelf->All();
    if (!entries) {
        PrintShelfProblem(*shelf, entries.error());
        return kExitFailed;
    }
    for (const ShelfEntry& entry : *entries) {
        PrintEntry(entry);
    }
    return kExitOk;
}

int RemoveFromShelf(const Text& title) {
    std::optional<Bookshelf> shelf = OpenShelf();
    if (!shelf) {
        return kExitFailed;
    }
    const Text titles[] = {title};
    const Expected<std::vector<ShelfEntry>, int> entries = EntriesTitled(*shelf, titles);
    if (!entries) {
        return entries.error();
    }
    for (const ShelfEntry& entry : *entries) {
        // A novel that another process took off the shelf meanwhile is off it as asked.
        if (const ShelfResult<bool> removed = shelf->Remove(entry.id); !removed) {
            PrintShelfProblem(*shelf, removed.error());
            return kExitFailed;
        }
    }
    return kExitOk;
}

int RunShelfCommand(const CliCommand& self, std::span<const std::string> args) {
    const ArgumentSplit split = SplitArguments(args, kShelfFlags);
    if (!split.call) {
        return WrongCall(self, split.problem);
    }
    if (!split.call->positional.empty()) {
        return WrongCall(self, "多余的参数 / unexpected arguments");
    }
    const std::optional<std::string_view> remove = split.call->Value(kRemoveFlag);
    if (!remove) {
        return ListShelf();
    }
    const std::optional<Text> title = ArgumentText(*remove);
    if (!title || title->empty()) {
        return WrongCall(self, "书名为空或无法以 GBK 表示 / TITLE is empty or not writable in GBK");
    }
    return RemoveFromShelf(*title);
}

}  // namespace

const CliCommand kShelfCommand{
    "shelf",
    "shelf [--remove TITLE]",
    "列出书架上的小说，或将一部移出书架 / list the novels on the shelf, or take one off it",
    "  每部小说一行，按首次放上书架的先后，以制表符分隔 / one line per novel, in the order\n"
    "  they were first put on the shelf, tab-separated:\n"
    "    书名 title, 来源 source, 已写章节 chapters written, 上次检查时目录的章节数 chapters\n"
    "    in the list at the last check, 状态 state (完成 / 未完成), 文件 the output file's\n"
    "    full path, 小说网址 novel URL\n"
    "  书架为空时不输出任何内容 / an empty shelf prints nothing.\n"
    "  download 和 get 把小说放上书架；书架文件为 $HOME/Novel reading/缓存/bookshelf.sqlite。\n"
    "  download and get put novels on the shelf, kept in $HOME/Novel "
    "reading/缓存/bookshelf.sqlite.\n"
    "  --remove TITLE  将该书名的小说（每个来源与网址各一部）移出书架；文件不会被删除 /\n"
    "                  takes the novels of that title (one per source and URL) off the shelf;\n"
    "                  their files are never touched\n"
    "\n"
    "退出状态 / Exit status:\n"
    "  0 完成 / done, 1 书架文件无法读取 / the shelf cannot be read, 2 用法错误或书架上没有\n"
    "  该书名 / wrong call, or the title is not on the shelf (书架上没有：<title>)\n",
    RunShelfCommand,
    {},
    false,
};

}  // namespace vazoz::cli
