// Scripts beside the rule work they come with: a typical content script on a chapter's text
// (its tags taken out and its lines trimmed, the context and the compiled script kept) beside
// the rule engine's parse and content rule of the same 9 KB chapter page, whose text it is; and
// the engine's start-up (a new thread's context, the helpers and a source's global, then one
// script) beside starting a thread alone.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "bench/pair_ratio_reporter.h"
#include "sites/rules/engine/rule_eval.h"
#include "sites/rules/script/js_engine.h"

namespace vazoz::bench {
namespace {

namespace rules = vazoz::rules;

const std::string& ChapterPage() {
    static const std::string page = [] {
        std::string text = "<html><body><div id=\"content\">";
        for (int i = 0; text.size() < 9 * 1024; ++i) {
            text += "<p>  第" + std::to_string(i) +
                    "段，天地玄黄，宇宙洪荒，日月盈昃，辰宿列张。 </p>\n";
        }
        return text + "</div></body></html>";
    }();
    return page;
}

constexpr std::string_view kContentScript =
    "result.replace(/<[^>]+>/g, '').split('\\n').map((l) => l.trim()).filter((l) => l)"
    ".join('\\n')";

std::string RunContentScript() {
    rules::ScriptHost host;
    rules::ScriptInput input;
    input.result = {rules::ScriptValue::Kind::kText, ChapterPage()};
    auto value = rules::RunScript({"http://bench/", "bench", {}}, kContentScript, input, host);
    return value.has_value() ? value->text : std::string();
}

std::vector<BenchPair> Pairs() {
    static const rules::Rule content = *rules::Rule::Parse("id.content@html");
    return {
        {"ContentScript9KB", ChapterPage().size(),
         [] { benchmark::DoNotOptimize(RunContentScript()); },
         [] {
             auto page = rules::Page::Parse(ChapterPage());
             benchmark::DoNotOptimize(*rules::GetContent(content, page->Root(), {}));
         }},
        {"EngineStart", 0,
         [] { std::thread([] { benchmark::DoNotOptimize(RunContentScript()); }).join(); },
         [] { std::thread([] { benchmark::ClobberMemory(); }).join(); }},
    };
}

}  // namespace
}  // namespace vazoz::bench

int main(int argc, char** argv) {
    return vazoz::bench::RunPairs(argc, argv, vazoz::bench::Pairs(), true);
}
