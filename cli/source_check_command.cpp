// vazoz-cli source check FILE...: the line `source list` would give each source of the files,
// and how many of them can be used; nothing is written.
#include <iostream>

#include "cli/call_arguments.h"
#include "cli/source_subcommand.h"
#include "cli/usage.h"
#include "sites/rules/store/source_input.h"
#include "sites/rules/store/source_line.h"

namespace vazoz::cli {
namespace {

int RunSourceCheck(const CliCommand& self, std::span<const std::string> args) {
    const ArgumentSplit split = SplitArguments(args, {});
    if (!split.call) {
        return WrongCall(self, split.problem);
    }
    if (split.call->positional.empty()) {
        return WrongCall(self, "需要书源文件 / expected FILE");
    }
    // A file that cannot be read is said and skipped, so that one bad file of a collection
    // does not hide what the others hold.
    bool everyFileRead = true;
    int sources = 0;
    int usable = 0;
    for (std::string_view path : split.call->positional) {
        const Expected<rules::SourceDocument, rules::InputFault> document =
            rules::ReadSourceFileInput(path);
        if (!document) {
            std::cout.flush();
            std::cerr << document.error().message << '\n';
            everyFileRead = false;
            continue;
        }
        std::cout.flush();
        for (const std::string& line : rules::NotSourceLines(path, *document)) {
            std::cerr << line << '\n';
        }
        for (const rules::SourceEntry& entry : document->entries) {
            if (!entry.source) {
                continue;
            }
            const rules::Usability usability = rules::CheckSource(*entry.source);
            ++sources;
            usable += usability.Usable() ? 1 : 0;
            std::cout << rules::SourceListLine(*entry.source, usability) << '\n';
            if (const std::optional<std::string> rate = rules::MalformedRateLine(*entry.source)) {
                std::cout << *rate << '\n';
            }
        }
    }
    std::cout << "可用：" << usable << "/" << sources << '\n' << std::flush;
    return everyFileRead ? kExitOk : kExitWrongCall;
}

}  // namespace

const SourceSubcommand kSourceCheck{"check", RunSourceCheck};

}  // namespace vazoz::cli
