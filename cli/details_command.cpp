// vazoz-cli details SOURCE URL [--cover FILE]: what the details window shows for one novel.
#include <array>
#include <fstream>
#include <iostream>

#include "catalogue/novel_details.h"
#include "cli/call_arguments.h"
#include "cli/command.h"
#include "cli/interrupt_watcher.h"
#include "cli/network_errors.h"
#include "cli/source_folder.h"
#include "cli/terminal_text.h"
#include "cli/usage.h"
#include "sites/registry.h"

namespace vazoz::cli {
namespace {

struct DetailsCall {
    Text source;
    Text url;
    std::string coverFile;  // empty: no cover wanted
};

constexpr ValueFlag kCoverFlag{"--cover", "FILE", "文件名"};
constexpr std::array kDetailsFlags = {kCoverFlag};

std::optional<DetailsCall> ReadDetailsCall(const CallArguments& args) {
    if (args.positional.size() != 2) {
        return std::nullopt;
    }
    const std::optional<Text> source = ArgumentText(args.positional[0]);
    const std::optional<Text> url = ArgumentText(args.positional[1]);
    if (!source || !url || SourceFor(*source) == nullptr) {
        return std::nullopt;
    }
    DetailsCall call{*source, *url, {}};
    if (const std::optional<std::string_view> cover = args.Value(kCoverFlag)) {
        if (cover->empty()) {
            return std::nullopt;
        }
        call.coverFile = *cover;
    }
    return call;
}

bool WriteFile(const std::string& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

int RunDetailsCommand(const CliCommand& self, std::span<const std::string> args) {
    UseStoredSources();  // a rule source is a site like the program\'s own
    const ArgumentSplit split = SplitArguments(args, kDetailsFlags);
    if (!split.call) {
        return WrongCall(self, split.problem);
    }
    const std::optional<DetailsCall> call = ReadDetailsCall(*split.call);
    if (!call) {
        return WrongCall(self,
                         "需要来源（笔趣阁或乐文）和 URL / expected SOURCE (笔趣阁 or 乐文) "
                         "and URL");
    }
    StopSource stop;
    InterruptWatcher watcher([&stop] { stop.request_stop(); });
    ResultRow row;
    row.url = call->url;
    row.source = call->source;
    const NovelDetails details = FetchNovelDetails(row, stop.get_token());
    if (watcher.Interrupted()) {
        return kExitInterrupted;
    }
    if (details.failure) {
        PrintNetworkErrors(std::span(&*details.failure, 1));
        return kExitFailed;
    }
    std::cout << ToTerminal(details.sourceLabel) << '\n' << ToTerminal(details.synopsis) << '\n';
    if (!call->coverFile.empty() &&
        !WriteFile(call->coverFile, details.coverMissing ? PlaceholderCover() : details.cover)) {
        std::cerr << "无法写入封面文件 / cannot write the cover file: " << call->coverFile << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

const CliCommand kDetailsCommand{
    "details",
    "details SOURCE URL [--cover FILE]",
    "显示一部小说的简介 / show one novel's details",
    "  SOURCE 为 search 或 rank 输出的来源列（笔趣阁、乐文 或书源名），URL 为其 URL 列。\n"
    "  SOURCE and URL are the source and URL columns of a search or rank line\n"
    "  (SOURCE is 笔趣阁, 乐文 or a rule source's name).\n"
    "  第一行为 \"来源：\" 加网址的主机名，其后为简介。\n"
    "  Prints \"来源：\" and the host of URL on the first line, then the synopsis.\n"
    "  --cover FILE  把简介窗口显示的封面写入 FILE（无可用封面时为\"此书暂无封面\"图片）\n"
    "                writes the cover the details window shows to FILE (the built-in\n"
    "                no-cover picture when no usable cover arrived)\n"
    "  书页无法获取时只在标准错误上输出 \"网络错误：<网站>（<原因>）\"。\n"
    "  When the novel's page cannot be fetched, only \"网络错误：<site>（<reason>）\" is\n"
    "  printed, on standard error.\n"
    "\n"
    "退出状态 / Exit status:\n"
    "  0 完成 / done, 1 网络错误或无法写入封面文件 / a network error, or the cover file\n"
    "  cannot be written, 2 用法错误 / wrong call, 130 被 Ctrl-C 中断 / interrupted by Ctrl-C\n",
    RunDetailsCommand,
};

}  // namespace vazoz::cli
