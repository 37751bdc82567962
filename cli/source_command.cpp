// vazoz-cli source SUBCOMMAND ...: the book sources, built in and described by rules.
#include <algorithm>
#include <array>

#include "cli/command.h"
#include "cli/source_subcommand.h"
#include "cli/usage.h"

namespace vazoz::cli {
namespace {

// Every sub-command of `source`; a new one is one more entry here.
constexpr std::array<const SourceSubcommand*, 8> kSubcommands = {
    &kSourceImport, &kSourceList,  &kSourceEnable, &kSourceDisable,
    &kSourceRemove, &kSourceCheck, &kSourceTest,   &kSourceVerify,
};

int RunSourceCommand(const CliCommand& self, std::span<const std::string> args) {
    if (args.empty()) {
        return WrongCall(self, "缺少子命令 / SUBCOMMAND is missing");
    }
    const auto found = std::find_if(
        kSubcommands.begin(), kSubcommands.end(),
        [&](const SourceSubcommand* subcommand) { return subcommand->name == args[0]; });
    if (found == kSubcommands.end()) {
        return WrongCall(self, "未知子命令：" + args[0] + " / unknown subcommand: " + args[0]);
    }
    return (*found)->run(self, args.subspan(1));
}

}  // namespace

const CliCommand kSourceCommand{
    "source",
    "source import|list|enable|disable|remove|check|test|verify ...",
    "管理书源（阅读 3.0 格式的规则书源）/ manage the book sources (rule files in legado's format)",
    "  source import FILE|URL...\n"
    "      导入文件或 http(s) 地址里的书源（一个书源对象或书源数组）；bookSourceUrl 相同的\n"
    "      书源被替换。每个书源一行 \"已导入：<名称>\"，其后它无法运行的每个字段一行\n"
    "      \"不支持：<名称>：<字段>（<原因>）\"。\n"
    "      imports the sources of each file or http(s) address (a source object or an\n"
    "      array of them); one with the same bookSourceUrl is replaced. Prints\n"
    "      \"已导入：<name>\" for each, then \"不支持：<name>：<field>（<reason>）\" for each\n"
    "      of its fields that cannot run here (script, webView).\n"
    "  source list\n"
    "      每个书源一行，内置书源在前，以制表符分隔 / one line per source, the built-in\n"
    "      sites first, tab-separated: 名称 name, 网址 URL, 分组 group, 启用/停用 enabled or\n"
    "      not, 内置/规则 built in or rules, 可用 usable or 不可用：<field>（<reason>）\n"
    "  source enable NAME...\n"
    "  source disable NAME...\n"
    "  source remove NAME...\n"
    "      按名称启用、停用或删除书源；几个书源同名时改用其 bookSourceUrl。内置书源不能停用\n"
    "      或删除。enables, disables or removes the sources of those names; where several\n"
    "      share a name, give its bookSourceUrl instead. The built-in sites stay.\n"
    "  source check FILE...\n"
    "      检查书源文件而不导入：每个书源一行（同 source list），最后一行 \"可用：<N>/<M>\"。\n"
    "      checks source files without importing them: the line source list would give each\n"
    "      source, then \"可用：<N>/<M>\" (usable of all); nothing is written.\n"
    "  source test NAME WORD\n"
    "      搜索 WORD，再读第一个结果的详情、目录和第一章；每一步列出所取的网址、用时，\n"
    "      以及每条规则取到的数目和前三个值。search for WORD, then read the first hit's\n"
    "      details, its chapter list and its first chapter; each step shows the addresses\n"
    "      fetched, the time, and what each rule gave (how many values, the first three).\n"
    "  source verify [NAME...] [--word WORD] [--dry-run]\n"
    "      校验书源（默认每个启用的书源）：搜索 WORD（默认“我的”），再读第一个结果的详情、\n"
    "      目录和第一章，同时校验的书源数同搜索；每个书源结束时一行 \"可用（<毫秒> ms）\" 或\n"
    "      \"失效：<步骤>（<原因>）\"，最后 \"可用：<N>/<M>\"。结果写入书源文件：respondTime\n"
    "      为所用毫秒数，失效的书源加入分组“失效”，可用的移出；--dry-run 什么也不写。\n"
    "      checks the sources (default every enabled one): a search for WORD (default 我的),\n"
    "      then the first hit's details, chapter list and first chapter, as many sources at\n"
    "      once as a search asks; one line per source as it ends, \"可用（<ms> ms）\" or\n"
    "      \"失效：<step>（<reason>）\" (step 搜索, 详情, 目录 or 正文), then \"可用：<N>/<M>\".\n"
    "      Writes respondTime (ms) into each source's file and adds it to the group 失效 or\n"
    "      takes it out; --dry-run writes nothing. A search skips the sources marked 失效.\n"
    "\n"
    "  书源文件夹 / The source folder: $HOME/Novel reading/缓存/书源/, one JSON file per\n"
    "  source, named from its host. 无法读取的文件在标准错误上报告为 / a file there that\n"
    "  cannot be read is reported on standard error as \"书源文件无法读取：<path>（<reason>）\",\n"
    "  skipped and never rewritten. 脚本（JavaScript）与 webView 从不运行 / script and webView\n"
    "  never run. 书源的文字为 UTF-8 / the texts of sources are printed as UTF-8, whole.\n"
    "\n"
    "退出状态 / Exit status:\n"
    "  import: 0 至少导入一个书源 / at least one source imported, 1 一个也没有 / none,\n"
    "          2 用法错误或输入无法读取 / wrong call, or an input that cannot be read\n"
    "          (nothing is imported then), 130 被 Ctrl-C 中断 / interrupted by Ctrl-C\n"
    "  list: 0; enable, disable, remove: 0 完成 / done, 1 书源文件无法写入 / a source file\n"
    "          cannot be written, 2 用法错误，或名称不对应任何书源或对应多个 / wrong call,\n"
    "          or a NAME that names no source or several (nothing changes then)\n"
    "  check: 0 每个文件都已读取 / every file was read, 2 用法错误或文件无法读取 / wrong\n"
    "          call, or a file that cannot be read (the others are still checked)\n"
    "  test: 0 每一步都有结果 / every step gave something, 1 否则 / otherwise, 2 用法错误 /\n"
    "          wrong call, 130 被 Ctrl-C 中断 / interrupted by Ctrl-C\n"
    "  verify: 0 校验完毕（无论结果）/ the check ran, whatever it found, 1 结果无法写入书源\n"
    "          文件 / a result could not be written, 2 用法错误 / wrong call, 130 被 Ctrl-C\n"
    "          中断 / interrupted by Ctrl-C\n",
    RunSourceCommand,
};

}  // namespace vazoz::cli
