// Any text run as a book source's script, with every helper there (a request gives a fixed
// answer, a rule gives one value): it ends with a value or a typed failure, within the time
// limit and the heap cap, and the engine is still good for the next script.
#include <chrono>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "sites/rules/script/js_engine.h"

namespace {

namespace rules = vazoz::rules;

}  // namespace

// SpiderMonkey keeps buffers that only its garbage-collected heap points to, in chunks it maps
// itself, which LeakSanitizer does not look through: every script would be reported as a leak.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view code(reinterpret_cast<const char*>(data), size);
    rules::Variables variables;
    rules::Variables cache;
    std::string sourceVariable;
    rules::ScriptHost host;
    host.variables = &variables;
    host.cache = &cache;
    host.sourceVariable = &sourceVariable;
    host.log = [](std::string_view) {};
    host.fetch = [](const rules::ScriptRequest& request) {
        return rules::ScriptFetch{true, {200, request.url, "{\"a\":[1,2]}", ""}, {}};
    };
    host.rules =
        [](rules::RuleAsk, std::string_view rule,
           const std::string*) -> vazoz::Expected<std::vector<std::string>, rules::RuleError> {
        return std::vector<std::string>{std::string(rule)};
    };
    rules::ScriptInput input;
    input.result = {rules::ScriptValue::Kind::kText, "<p>正文</p>"};
    input.key = "关键字";
    rules::ScriptLimits limits;
    limits.time = std::chrono::milliseconds(200);
    const auto start = std::chrono::steady_clock::now();
    const auto value =
        rules::RunScript({"http://127.0.0.1:1/", "模糊", "function lib(x) { return x; }"}, code,
                         input, host, limits);
    // The time limit, the request of each helper call and the engine's own garbage collection.
    VAZOZ_FUZZ_CHECK(std::chrono::steady_clock::now() - start < std::chrono::seconds(10));
    VAZOZ_FUZZ_CHECK(value.has_value() || !value.error().reason.empty());
    // What a script leaves in its own source's global is that source's; another's is untouched.
    const auto after = rules::RunScript({"http://127.0.0.1:2/", "其他", {}}, "'ok'", {}, host);
    VAZOZ_FUZZ_CHECK(after.has_value() && after->text == "ok");
    return 0;
}
