/*
 * Splits an import into two calls: ReadImportInputs turns each argument into a document or a fault
 * line, and ImportDocuments puts the documents' sources into the store one by one. The second
 * knows nothing of the first one's faults or stop, so a caller that wants all or nothing decides
 * between the two.
 */
#include "sites/rules/store/source_import.h"

#include <utility>

#include "sites/rules/model/source_text.h"
#include "sites/rules/store/source_input.h"
#include "sites/rules/store/source_line.h"
#include "sites/rules/store/source_usability.h"

namespace vazoz::rules {

ReadInputs ReadImportInputs(std::span<const std::string> arguments, StopToken stop) {
    ReadInputs read;
    for (const std::string& argument : arguments) {
        Expected<SourceDocument, InputFault> document = IsAddressArgument(argument)
                                                            ? FetchSourceInput(argument, stop)
                                                            : ReadSourceFileInput(argument);
        // Tested before the fault is recorded, because a stopped fetch has no message. Reading a
        // file does not look at the token, so it is asked here as well.
        if (stop.stop_requested() || (!document && document.error().stopped)) {
            read.stopped = true;
            return read;
        }
        if (!document) {
            // Reading goes on after a fault, so that one run names every argument that failed.
            read.faults.push_back(document.error().message);
            continue;
        }
        read.inputs.push_back({argument, std::move(document).value()});
    }
    return read;
}

ImportRun ImportDocuments(SourceStore& store, std::vector<ImportInput> inputs, StopToken stop) {
    ImportRun run;
    for (ImportInput& input : inputs) {
        for (std::string& line : NotSourceLines(input.name, input.document)) {
            run.lines.push_back({true, std::move(line)});
        }
        for (SourceEntry& entry : input.document.entries) {
            if (stop.stop_requested()) {
                run.stopped = true;
                return run;
            }
            if (!entry.source) {
                continue;
            }
            // All that is said about the source is worked out before Import, which moves it away.
            // The lines are added only after success, so a refused source gets its fault line
            // alone.
            const Usability usability = CheckSource(*entry.source);
            std::vector<std::string> unsupported = UnsupportedLines(*entry.source, usability);
            if (std::optional<std::string> rate = MalformedRateLine(*entry.source)) {
                unsupported.push_back(std::move(*rate));
            }
            const std::string name = OneLine(entry.source->name);
            const Expected<StoreAction, StoreFault> done = store.Import(std::move(*entry.source));
            if (!done) {
                // Import can fail with kNoUrl, kLock or kWrite but not kNoSource, the one kind
                // whose text needs the URL.
                run.lines.push_back({true, StoreFaultText(done.error())});
                continue;
            }
            ++run.imported;
            run.lines.push_back({false, "已导入：" + name});
            for (std::string& line : unsupported) {
                run.lines.push_back({false, std::move(line)});
            }
        }
    }
    return run;
}

}  // namespace vazoz::rules
