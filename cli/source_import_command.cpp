// vazoz-cli source import FILE|URL...: sources from files and addresses into the source folder.
#include <iostream>
#include <utility>
#include <vector>

#include "cli/call_arguments.h"
#include "cli/interrupt_watcher.h"
#include "cli/source_folder.h"
#include "cli/source_subcommand.h"
#include "cli/usage.h"
#include "sites/rules/store/source_import.h"

namespace vazoz::cli {
namespace {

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
    const std::vector<std::string> arguments(split.call->positional.begin(),
                                             split.call->positional.end());
    rules::ReadInputs read = rules::ReadImportInputs(arguments, stop.get_token());
    if (read.stopped || watcher.Interrupted()) {
        return kExitInterrupted;
    }
    for (const std::string& fault : read.faults) {
        std::cerr << fault << '\n';
    }
    if (!read.faults.empty()) {
        return kExitWrongCall;
    }

    rules::SourceStore store = OpenSourceStore();
    const rules::ImportRun run =
        rules::ImportDocuments(store, std::move(read.inputs), stop.get_token());
    for (const rules::ImportLine& line : run.lines) {
        (line.problem ? std::cerr : std::cout) << line.text << '\n';
    }
    std::cout.flush();
    if (run.stopped || watcher.Interrupted()) {
        return kExitInterrupted;
    }
    return run.imported > 0 ? kExitOk : kExitFailed;
}

}  // namespace

const SourceSubcommand kSourceImport{"import", RunSourceImport};

}  // namespace vazoz::cli
