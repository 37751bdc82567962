// vazoz-cli source list: every source, the built-in sites first, one tab-separated line each.
#include <array>
#include <iostream>

#include "catalogue/built_in_sources.h"
#include "cli/call_arguments.h"
#include "cli/source_folder.h"
#include "cli/source_subcommand.h"
#include "cli/terminal_text.h"
#include "cli/usage.h"
#include "sites/rules/store/source_line.h"

namespace vazoz::cli {
namespace {

int RunSourceList(const CliCommand& self, std::span<const std::string> args) {
    const ArgumentSplit split = SplitArguments(args, {});
    if (!split.call) {
        return WrongCall(self, split.problem);
    }
    if (!split.call->positional.empty()) {
        return WrongCall(self, "多余的参数 / unexpected arguments");
    }
    const rules::SourceStore store = OpenSourceStore();
    for (const BuiltInSource& site : BuiltInSources(LoadSiteSettings())) {
        const std::array fields = {OneLineField(site.name), OneLineField(site.host),
                                   std::string(),           std::string("启用"),
                                   std::string("内置"),     std::string("可用")};
        PrintFields(std::cout, fields);
    }
    // Texts of rule sources are UTF-8 as their files have them, whatever GBK lacks.
    for (const rules::RuleSource* source : store.Sources()) {
        std::cout << rules::SourceListLine(*source, rules::CheckSource(*source)) << '\n';
    }
    std::cout.flush();
    return kExitOk;
}

}  // namespace

const SourceSubcommand kSourceList{"list", RunSourceList};

}  // namespace vazoz::cli
