// vazoz-cli source import FILE|URL...: sources from files and addresses into the source folder.
#include <iostream>
#include <utility>
#include <vector>

#include "cli/call_arguments.h"
#include "cli/interrupt_watcher.h"
#include "cli/source_folder.h"
#include "cli/source_input.h"
#include "cli/source_subcommand.h"
#include "cli/usage.h"
#include "sites/rules/source_text.h"
#include "sites/rules/source_usability.h"

namespace vazoz::cli {
namespace {

struct ReadInput {
    std::string_view name;  // as given
    rules::SourceDocument document;
};

int RunSourceImport(const CliCommand& self, std::span<const std::string> args) {
    const ArgumentSplit split = SplitArguments(args, {});
    if (!split.call) {
        return WrongCall(self, split.problem);
    }
    if (split.call->positional.empty()) {
        return WrongCall(self, "需要文件或地址 / expected FILE or URL");
    }
    StopSource stop;
    InterruptWatcher watcher([&stop] { stop.request_stop(); });
    // Every input is read before anything is imported: one that cannot be read refuses the
    // call as a whole, so that a call is never half done for a mistyped name.
    std::vector<ReadInput> inputs;
    bool everyInputRead = true;
    for (std::string_view argument : split.call->positional) {
        Expected<rules::SourceDocument, InputFault> document =
            IsAddressArgument(argument) ? FetchSourceInput(argument, stop.get_token())
                                        : ReadSourceFileInput(argument);
        if (watcher.Interrupted()) {
            return kExitInterrupted;
        }
        if (!document) {
            std::cerr << document.error().message << '\n';
            everyInputRead = false;
            continue;
        }
        inputs.push_back({argument, std::move(document).value()});
    }
    if (!everyInputRead) {
        return kExitWrongCall;
    }

    rules::SourceStore store = OpenSourceStore();
    int imported = 0;
    for (ReadInput& input : inputs) {
        for (const std::string& line : NotSourceLines(input.name, input.document)) {
            std::cerr << line << '\n';
        }
        for (rules::SourceEntry& entry : input.document.entries) {
            // Each source is its own file's write, whole or not at all: a stop between two
            // leaves every file as it was or as it is now.
            if (watcher.Interrupted()) {
                return kExitInterrupted;
            }
            if (!entry.source) {
                continue;
            }
            const rules::Usability usability = rules::CheckSource(*entry.source);
            const std::vector<std::string> unsupported =
                rules::UnsupportedLines(*entry.source, usability);
            const std::string name = rules::OneLine(entry.source->name);
            const rules::Outcome<rules::StoreAction, rules::StoreFault> done =
                store.Import(std::move(*entry.source));
            if (!done) {
                std::cerr << rules::StoreFaultText(done.error()) << '\n';
                continue;
            }
            ++imported;
            std::cout << "已导入：" << name << '\n';
            for (const std::string& line : unsupported) {
                std::cout << line << '\n';
            }
        }
    }
    std::cout.flush();
    return imported > 0 ? kExitOk : kExitFailed;
}

}  // namespace

const SourceSubcommand kSourceImport{"import", RunSourceImport};

}  // namespace vazoz::cli
