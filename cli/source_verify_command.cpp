// vazoz-cli source verify [NAME...] [--word WORD] [--dry-run]: which sources still work. Each
// source's search, then its first hit's details, chapter list and first chapter, on the pool of
// 同时搜索书源数; one line per source as it ends, then how many work. The result goes into each
// source's file as the community's reader writes it (respondTime, and the group 失效).
#include <array>
#include <iostream>

#include "catalogue/source_test_report.h"
#include "catalogue/source_verify.h"
#include "cli/call_arguments.h"
#include "cli/interrupt_watcher.h"
#include "cli/source_folder.h"
#include "cli/source_subcommand.h"
#include "cli/terminal_text.h"
#include "cli/usage.h"
#include "settings/source_search_settings.h"
#include "sites/rules/request/page_charset.h"
#include "sites/rules/store/source_usability.h"

namespace vazoz::cli {
namespace {

constexpr ValueFlag kWordFlag{"--word", "WORD", "关键字"};
constexpr std::array kVerifyFlags = {kWordFlag};
constexpr std::string_view kDryRun = "--dry-run";
constexpr std::array kVerifySwitches = {kDryRun};

int RunSourceVerify(const CliCommand& self, std::span<const std::string> args) {
    const ArgumentSplit split = SplitArguments(args, kVerifyFlags, kVerifySwitches);
    if (!split.call) {
        return WrongCall(self, split.problem);
    }
    const CallArguments& call = *split.call;
    const std::string word(call.Value(kWordFlag).value_or(kVerifyWord));
    if (word.empty() || !rules::IsUtf8(word)) {
        return WrongCall(self, "关键字须为 UTF-8 文字 / WORD must be UTF-8 text");
    }
    rules::SourceStore store = OpenSourceStore();
    std::vector<rules::RuleSource> sources;
    if (call.positional.empty()) {
        for (const rules::RuleSource* source : store.Sources()) {
            if (source->enabled) {
                sources.push_back(*source);
            }
        }
    }
    for (std::string_view name : call.positional) {
        const rules::RuleSource* source = FindTestedSource(store, name);
        if (source == nullptr) {
            return WrongCall(self, "没有这个书源：" + OneLineField(name));
        }
        sources.push_back(*source);
    }
    // A source that cannot run here is not asked anything: its status says why.
    std::vector<rules::RuleSource> runnable;
    for (const rules::RuleSource& source : sources) {
        const rules::Usability usability = rules::CheckSource(source);
        if (usability.Usable()) {
            runnable.push_back(rules::RunnableSource(source, usability));
        } else {
            std::cout << OneLineField(source.name) << '\t' << rules::StatusText(usability) << '\n';
        }
    }
    std::cout.flush();
    const bool dryRun = call.Has(kDryRun);
    const SourceSearchSettings settings = LoadSourceSearchSettings();
    StopSource stop;
    InterruptWatcher watcher([&stop] { stop.request_stop(); });
    int working = 0;
    int unwritten = 0;
    VerifySources(
        runnable, word, settings.inFlight, settings.timeout,
        [&](const rules::RuleSource& source, const VerifyOutcome& outcome) {
            working += outcome.works ? 1 : 0;
            std::cout << OneLineField(source.name) << '\t' << VerifyText(outcome) << '\n'
                      << std::flush;
            if (dryRun) {
                return;
            }
            const Expected<void, rules::StoreFault> written = store.Update(
                source.url,
                [&outcome](rules::RuleSource& stored) { return MarkVerified(stored, outcome); });
            if (!written) {
                ++unwritten;
                std::cerr << rules::StoreFaultText(written.error(), source.url) << '\n';
            }
        },
        stop.get_token());
    if (watcher.Interrupted()) {
        return kExitInterrupted;
    }
    std::cout << "可用：" << working << "/" << runnable.size() << '\n';
    return unwritten == 0 ? kExitOk : kExitFailed;
}

}  // namespace

const SourceSubcommand kSourceVerify{"verify", RunSourceVerify};

}  // namespace vazoz::cli
