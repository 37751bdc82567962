// vazoz-cli source test NAME WORD: runs one rule source step by step (search, the first hit's
// book page, its chapter list, its first chapter) and prints what each page and rule gave, so
// that a person who writes a source sees where it goes wrong.
#include <iostream>
#include <string>

#include "catalogue/source_test_report.h"
#include "cli/command.h"
#include "cli/interrupt_watcher.h"
#include "cli/source_subcommand.h"
#include "cli/terminal_text.h"
#include "cli/usage.h"
#include "sites/rules/request/page_charset.h"
#include "sites/rules/store/source_store.h"

namespace vazoz::cli {
namespace {

int RunSourceTest(const CliCommand& self, std::span<const std::string> args) {
    if (args.size() != 2) {
        return WrongCall(self, "需要书源名和关键字 / expected a source's name and a word");
    }
    const std::string& name = args[0];
    const std::string& word = args[1];
    if (!rules::IsUtf8(name) || !rules::IsUtf8(word) || word.empty()) {
        return WrongCall(
            self, "书源名和关键字须为 UTF-8 文字 / the name and the word must be UTF-8 text");
    }
    rules::SourceStore store(rules::SourceFolder());
    for (const std::string& problem : store.Load()) {
        std::cerr << problem << '\n';
    }
    const rules::RuleSource* source = FindTestedSource(store, name);
    if (source == nullptr) {
        std::cerr << "没有这个书源：" << OneLineField(name) << '\n';
        return kExitFailed;
    }
    StopSource stop;
    InterruptWatcher watcher([&stop] { stop.request_stop(); });
    const bool whole = WriteSourceTestReport(
        *source, word, [](const std::string& line) { std::cout << line << '\n'; },
        stop.get_token());
    if (watcher.Interrupted()) {
        return kExitInterrupted;
    }
    return whole ? kExitOk : kExitFailed;
}

}  // namespace

const SourceSubcommand kSourceTest{"test", RunSourceTest};

}  // namespace vazoz::cli
