// vazoz-cli source enable|disable|remove NAME...: sources named by their names (or, where
// several share a name, by their bookSourceUrl) switched on or off, or taken out of the folder.
#include <algorithm>
#include <iostream>

#include "catalogue/built_in_sources.h"
#include "cli/call_arguments.h"
#include "cli/source_folder.h"
#include "cli/source_subcommand.h"
#include "cli/usage.h"
#include "sites/rules/model/source_text.h"
#include "sites/rules/store/source_change.h"

namespace vazoz::cli {
namespace {

using Change = rules::SourceChange;

// What a change says when done, and when a built-in site is named ("" where that is no
// refusal: a built-in site is always enabled already).
struct ChangeWords {
    std::string_view done;
    std::string_view builtInRefusal;
};

ChangeWords WordsOf(Change change) {
    switch (change) {
        case Change::kEnable:
            return {"已启用：", ""};
        case Change::kDisable:
            return {"已停用：", "内置书源不能停用："};
        case Change::kRemove:
            break;
    }
    return {"已删除：", "内置书源不能删除："};
}

// The bookSourceUrls `name` names: the sources of that name, else the one whose bookSourceUrl
// it is.
std::vector<std::string> UrlsNamed(const rules::SourceStore& store, std::string_view name) {
    std::vector<std::string> urls;
    for (const rules::RuleSource* source : store.Sources()) {
        if (source->name == name) {
            urls.push_back(source->url);
        }
    }
    if (urls.empty() && store.Find(name) != nullptr) {
        urls.emplace_back(name);
    }
    return urls;
}

struct Target {
    std::string name;
    std::string url;  // empty for a built-in site
};

// The sources the names stand for, each once, in the order of the names; nothing when a name
// stands for none or for several (each such name is said on standard error).
std::optional<std::vector<Target>> Targets(const rules::SourceStore& store, Change change,
                                           std::span<const std::string_view> names) {
    std::vector<Target> targets;
    bool everyNameClear = true;
    for (std::string_view name : names) {
        const std::vector<std::string> urls = UrlsNamed(store, name);
        if (urls.size() > 1) {
            std::cerr << "书源名称不唯一：" << rules::OneLine(name) << "（" << urls.size()
                      << " 个书源同名，请改用其 bookSourceUrl）\n";
            for (const std::string& url : urls) {
                std::cerr << "  " << rules::OneLine(url) << '\n';
            }
            everyNameClear = false;
        } else if (urls.size() == 1) {
            const bool known = std::any_of(targets.begin(), targets.end(),
                                           [&](const Target& t) { return t.url == urls[0]; });
            if (!known) {
                targets.push_back({store.Find(urls[0])->name, urls[0]});
            }
        } else if (IsBuiltInName(name) && WordsOf(change).builtInRefusal.empty()) {
            targets.push_back({std::string(name), {}});
        } else if (IsBuiltInName(name)) {
            std::cerr << WordsOf(change).builtInRefusal << name << '\n';
            everyNameClear = false;
        } else {
            std::cerr << rules::StoreFaultText({rules::StoreFault::kNoSource, {}, {}},
                                               rules::OneLine(name))
                      << '\n';
            everyNameClear = false;
        }
    }
    if (!everyNameClear) {
        return std::nullopt;
    }
    return targets;
}

int RunChange(Change change, const CliCommand& self, std::span<const std::string> args) {
    const ArgumentSplit split = SplitArguments(args, {});
    if (!split.call) {
        return WrongCall(self, split.problem);
    }
    if (split.call->positional.empty()) {
        return WrongCall(self, "需要书源名称 / expected NAME");
    }
    rules::SourceStore store = OpenSourceStore();
    // Every name is looked at before anything changes: a name that is not clear refuses the
    // call as a whole.
    const std::optional<std::vector<Target>> targets =
        Targets(store, change, split.call->positional);
    if (!targets) {
        return kExitWrongCall;
    }
    int status = kExitOk;
    for (const Target& target : *targets) {
        if (!target.url.empty()) {
            const Expected<void, rules::StoreFault> done =
                rules::ChangeSource(store, change, target.url);
            if (!done) {
                std::cerr << rules::StoreFaultText(done.error(), target.url) << '\n';
                status = kExitFailed;
                continue;
            }
        }
        std::cout << WordsOf(change).done << rules::OneLine(target.name) << '\n';
    }
    std::cout.flush();
    return status;
}

int RunSourceEnable(const CliCommand& self, std::span<const std::string> args) {
    return RunChange(Change::kEnable, self, args);
}
int RunSourceDisable(const CliCommand& self, std::span<const std::string> args) {
    return RunChange(Change::kDisable, self, args);
}
int RunSourceRemove(const CliCommand& self, std::span<const std::string> args) {
    return RunChange(Change::kRemove, self, args);
}

}  // namespace

const SourceSubcommand kSourceEnable{"enable", RunSourceEnable};
const SourceSubcommand kSourceDisable{"disable", RunSourceDisable};
const SourceSubcommand kSourceRemove{"remove", RunSourceRemove};

}  // namespace vazoz::cli
