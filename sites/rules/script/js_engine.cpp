/*
 * Runs a source's scripts in SpiderMonkey, with one engine context per thread and, inside it, one
 * global object per source. RunScript finds the thread's context, whose Run records the
 * evaluation, arms a watchdog thread and makes three calls in the source's global: the prelude's
 * enter function with the inputs as JSON, the script, and the leave function that turns its value
 * into a kind and a text. Scripts reach the program through HostCall. The watchdog merely asks for
 * an interrupt; time and memory are checked in the callback, on the script's own thread.
 */
#include "sites/rules/script/js_engine.h"

#include <jsapi.h>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define VAZOZ_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VAZOZ_ADDRESS_SANITIZER 1
#endif
#endif
#if VAZOZ_ADDRESS_SANITIZER
// The sanitizer runtime's count of what its allocator holds (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <js/CompilationAndEvaluation.h>
#include <js/Context.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/GlobalObject.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/PropertyAndElement.h>
#include <js/SourceText.h>
#include <js/Stack.h>
#include <js/Warnings.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <unordered_map>
#include <vector>

#include "sites/rules/script/script_helpers.h"
#include "sites/rules/script/script_prelude.h"

namespace vazoz::rules {
namespace {

using Clock = std::chrono::steady_clock;

// A thread's native stack that scripts may use: deep recursion ends in "too much recursion"
// well inside any worker thread's stack.
constexpr std::size_t kStackQuota = 256u << 10;
// How often a running script is looked at for its time and its memory.
constexpr std::chrono::milliseconds kWatchInterval{10};
// Keeping every source's global would keep every source's heap: past this many, all are let go.
constexpr std::size_t kMaxGlobals = 32;

const JSClass kGlobalClass = {
    "global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

bool EngineStarted() {
    // The initialiser runs once per process, even when several threads arrive together. A failed
    // start is remembered too, and later calls get false without another try.
    static const bool started = [] {
        if (!JS_Init()) {
            return false;
        }
        std::atexit([] { JS_ShutDown(); });
        return true;
    }();
    return started;
}

// Bytes the process holds from malloc: what strings' and arrays' buffers take beside the
// engine's own heap, which its cap does not count.
std::size_t MallocBytes() {
#if VAZOZ_ADDRESS_SANITIZER
    return __sanitizer_get_current_allocated_bytes();  // its allocator is not glibc's
#else
    const struct mallinfo2 info = mallinfo2();
    // Blocks that glibc maps straight from the system are counted in hblkhd and not in uordblks,
    // so a large buffer may show up only with both added.
    return info.uordblks + info.hblkhd;
#endif
}

// Asks a context to look at its running script every kWatchInterval while one runs.
class Watchdog {
  public:
    explicit Watchdog(JSContext* cx) : cx_(cx), thread_([this] { Watch(); }) {}
    ~Watchdog() {
        {
            // quit_ is set under the mutex so that Watch cannot miss it between testing its
            // condition and going to sleep. After the join no further request reaches the context.
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void Arm(bool armed) {
        {
            std::lock_guard lock(mutex_);
            armed_ = armed;
        }
        wake_.notify_all();
    }

  private:
    void Watch() {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            if (!armed_) {
                wake_.wait(lock, [this] { return armed_ || quit_; });
                continue;
            }
            // This wait has no predicate: waking early costs at most one extra look at the script.
            // The state is tested again because the script may have ended meanwhile.
            wake_.wait_for(lock, kWatchInterval);
            if (armed_ && !quit_) {
                JS_RequestInterruptCallback(cx_);
            }
        }
    }

    JSContext* cx_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool armed_ = false;
    bool quit_ = false;
    std::thread thread_;  // last: it starts once the rest is there
};

// What one source keeps in a context. The persistent roots stop the collector from freeing these
// objects between runs; they are registered with the context, so they have to be destroyed before
// it. Compiled scripts are cached under their full text.
struct SourceGlobal {
    explicit SourceGlobal(JSContext* cx) : global(cx), enter(cx), leave(cx) {}
    JS::PersistentRootedObject global;
    JS::PersistentRootedObject enter, leave;  // the prelude's __enter and __leave
    std::unordered_map<std::string, std::unique_ptr<JS::PersistentRootedScript>> scripts;
};

// The evaluation running now, as the interrupt callback and the helpers see it.
struct Evaluation {
    ScriptHost* host = nullptr;
    const ScriptLimits* limits = nullptr;
    Clock::time_point deadline;
    // MallocBytes at the start, so that what the process already held is not charged to this
    // script.
    std::size_t mallocBase = 0;
    int requests = 0;
    bool timedOut = false;
    bool outOfMemory = false;
};

Unexpected<RuleError> Fault(RuleFailure failure, std::string reason) {
    return Unexpected(RuleError{failure, std::move(reason)});
}

// The UTF-8 text of a string, or nothing past `limit` bytes (or when the engine fails).
std::optional<std::string> Utf8Of(JSContext* cx, JSString* string, std::size_t limit) {
    // The length is in UTF-16 units, and each takes at least one byte in UTF-8, so too many units
    // settle it before anything is converted. The byte count is still needed: with a limit of 8,
    // the text 没有宿 passes here as 3 units and fails below as 9 bytes.
    if (JS_GetStringLength(string) > limit) {
        return std::nullopt;
    }
    JSLinearString* linear = JS_EnsureLinearString(cx, string);
    if (linear == nullptr) {
        return std::nullopt;
    }
    std::string text(JS::GetDeflatedUTF8StringLength(linear), '\0');
    if (text.size() > limit) {
        return std::nullopt;
    }
    text.resize(JS::DeflateStringToUTF8Buffer(linear, mozilla::Span(text.data(), text.size())));
    return text;
}

// A string of the text; bytes that are not UTF-8 (a decrypted block) are read as Latin-1, as
// Java reads them as ISO-8859-1.
JSString* NewString(JSContext* cx, std::string_view text) {
    if (JSString* string = JS_NewStringCopyUTF8N(cx, JS::UTF8Chars(text.data(), text.size()))) {
        return string;
    }
    // The failed UTF-8 attempt may have left an exception that would otherwise surface in the
    // script. In the copy below each byte becomes one character: 0xE9 turns into U+00E9.
    JS_ClearPendingException(cx);
    return JS_NewStringCopyN(cx, text.data(), text.size());
}

class EngineContext {
  public:
    static EngineContext* ForThisThread(const ScriptLimits& limits) {
        thread_local std::unique_ptr<EngineContext> context;
        // An engine context must stay on the thread that made it, hence the thread_local. One that
        // did not come up is dropped, so the next call tries again. The engine's heap cap stays
        // that of the call that made the context, while the time, request and result limits come
        // from each call.
        if (!context && EngineStarted()) {
            context = std::make_unique<EngineContext>(limits);
            if (!context->Ready()) {
                context.reset();
            }
        }
        return context.get();
    }

    explicit EngineContext(const ScriptLimits& limits) {
        cx_ = JS_NewContext(static_cast<std::uint32_t>(limits.heapBytes));
        if (cx_ == nullptr) {
            return;
        }
        JS_SetNativeStackQuota(cx_, kStackQuota);
        JS_SetGCParameter(cx_, JSGC_MAX_BYTES, static_cast<std::uint32_t>(limits.heapBytes));
        // Self-hosted code has to be in place before the first global is made. Without it the
        // context is given back at once, and Ready sees the null.
        if (!JS::InitSelfHostedCode(cx_)) {
            JS_DestroyContext(cx_);
            cx_ = nullptr;
            return;
        }
        JS::SetWarningReporter(cx_, [](JSContext*, JSErrorReport*) {});
        // Interrupted and HostCall are static and find this object through the context's private
        // pointer, so it is set before the callback is added and the watchdog starts.
        JS_SetContextPrivate(cx_, this);
        JS_AddInterruptCallback(cx_, &EngineContext::Interrupted);
        watchdog_ = std::make_unique<Watchdog>(cx_);
    }

    ~EngineContext() {
        // The order matters: the watchdog's thread may still be asking the context for interrupts,
        // and the globals hold roots in it, so both go before the context.
        watchdog_.reset();
        globals_.clear();
        if (cx_ != nullptr) {
            JS_DestroyContext(cx_);
        }
    }
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    bool Ready() const { return cx_ != nullptr && watchdog_ != nullptr; }

    Expected<ScriptValue, RuleError> Run(const ScriptSource& source, std::string_view code,
                                         const ScriptInput& input, ScriptHost& host,
                                         const ScriptLimits& limits) {
        Evaluation evaluation{&host, &limits, Clock::now() + limits.time, MallocBytes()};
        current_ = &evaluation;
        watchdog_->Arm(true);
        Expected<ScriptValue, RuleError> value = RunArmed(source, code, input, evaluation);
        watchdog_->Arm(false);
        current_ = nullptr;
        // A result past resultBytes is kTooLarge as well, so it also drops the globals; each
        // source's jsLib then runs again at its next script.
        if (!value && (evaluation.timedOut || value.error().failure == RuleFailure::kTooLarge)) {
            // What the sources left in their globals may be what used the heap up (the one
            // that ran out may not be the one that filled it): every global starts afresh.
            globals_.clear();
            JS_GC(cx_);
        }
        return value;
    }

  private:
    static bool Interrupted(JSContext* cx) {
        auto* self = static_cast<EngineContext*>(JS_GetContextPrivate(cx));
        Evaluation* evaluation = self == nullptr ? nullptr : self->current_;
        // An interrupt asked for just before the watchdog is disarmed may be served later, when no
        // evaluation is set; the engine then goes on.
        if (evaluation == nullptr) {
            return true;
        }
        if (Clock::now() >= evaluation->deadline) {
            // Returning false ends the script without an exception, so no catch block in it can
            // hold on. Failure learns the cause from these flags.
            evaluation->timedOut = true;
            return false;
        }
        // Memory is judged by growth since the start: with heapBytes at 64 MiB, the script is
        // ended once the process holds over 128 MiB more than at mallocBase.
        if (MallocBytes() > evaluation->mallocBase + 2 * evaluation->limits->heapBytes) {
            evaluation->outOfMemory = true;
            return false;
        }
        return true;
    }

    // __host(name, ...args): CallHelper on the running evaluation's host.
    static bool HostCall(JSContext* cx, unsigned argc, JS::Value* vp) {
        JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
        auto* self = static_cast<EngineContext*>(JS_GetContextPrivate(cx));
        Evaluation* evaluation = self == nullptr ? nullptr : self->current_;
        if (evaluation == nullptr || args.length() == 0) {
            JS_ReportErrorUTF8(cx, "%s", "没有宿主");
            return false;
        }
        std::vector<std::string> texts;
        texts.reserve(args.length());
        for (unsigned i = 0; i < args.length(); ++i) {
            JS::RootedString string(cx, JS::ToString(cx, args[i]));
            if (string == nullptr) {
                return false;
            }
            std::optional<std::string> text = Utf8Of(cx, string, evaluation->limits->resultBytes);
            if (!text) {
                // Utf8Of gives nothing both for a text past the limit and for an engine error; a
                // text that is too long has no exception yet.
                if (!JS_IsExceptionPending(cx)) {
                    JS_ReportErrorUTF8(cx, "%s", "参数太长");
                }
                return false;
            }
            texts.push_back(std::move(*text));
        }
        const std::string name = std::move(texts.front());
        texts.erase(texts.begin());
        const bool request = name == "fetch";
        // Counted before the request is made: with a limit of 3, the fourth fetch fails and sends
        // nothing. The error is an ordinary exception, which the script may catch.
        if (request && ++evaluation->requests > evaluation->limits->requests) {
            JS_ReportErrorUTF8(cx, "%s", "脚本的请求太多");
            return false;
        }
        const Clock::time_point start = Clock::now();
        const HelperOutcome outcome = CallHelper(*evaluation->host, name, texts);
        if (request) {
            // With 2 s left, a fetch that takes 3 s still leaves 2 s. Other helpers spend the
            // script's own time.
            evaluation->deadline += Clock::now() - start;  // a request keeps its own time-out
        }
        if (outcome.failed) {
            // The message is passed as an argument, since a percent sign in it would otherwise be
            // read as a format.
            JS_ReportErrorUTF8(cx, "%s", outcome.error.c_str());
            return false;
        }
        if (!outcome.value) {
            args.rval().setNull();
            return true;
        }
        JSString* string = NewString(cx, *outcome.value);
        if (string == nullptr) {
            return false;
        }
        args.rval().setString(string);
        return true;
    }

    // Why the engine stopped: the watchdog's finding, else the exception's message.
    Unexpected<RuleError> Failure(const Evaluation& evaluation, std::string_view what) {
        if (evaluation.timedOut) {
            JS_ClearPendingException(cx_);
            return Fault(RuleFailure::kTimeLimit, "脚本超时");
        }
        // A stop with neither a time-out nor an exception is put down to memory, which also makes
        // Run drop the globals.
        if (evaluation.outOfMemory || !JS_IsExceptionPending(cx_)) {
            JS_ClearPendingException(cx_);
            return Fault(RuleFailure::kTooLarge, "脚本内存超限");
        }
        JS::RootedValue exception(cx_);
        if (!JS_GetPendingException(cx_, &exception)) {
            JS_ClearPendingException(cx_);
            return Fault(RuleFailure::kScriptError, std::string(what));
        }
        // The exception is cleared before ToString, which may run code of the script's own. That
        // code can throw, leaving the message "?", or run out of time, which is why timedOut is
        // tested again below.
        JS_ClearPendingException(cx_);
        std::string message = "?";
        if (JS::RootedString string(cx_, JS::ToString(cx_, exception)); string != nullptr) {
            message = Utf8Of(cx_, string, 4096).value_or("?");
        }
        JS_ClearPendingException(cx_);
        if (evaluation.timedOut) {
            return Fault(RuleFailure::kTimeLimit, "脚本超时");
        }
        // The engine throws its out-of-memory error as this plain string. It is told apart from
        // script errors so that Run lets the globals go.
        if (message == "out of memory") {
            return Fault(RuleFailure::kTooLarge, "脚本内存超限");
        }
        // A script that runs throw new Error("x") gives 脚本出错：Error: x.
        return Fault(RuleFailure::kScriptError, std::string(what) + "：" + message);
    }

    bool Compile(std::string_view code, const char* file, JS::MutableHandleScript script) {
        JS::CompileOptions options(cx_);
        options.setFileAndLine(file, 1);
        JS::SourceText<mozilla::Utf8Unit> text;
        // The text is borrowed, not copied, so code must stay alive through the compile.
        if (!text.init(cx_, code.data(), code.size(), JS::SourceOwnership::Borrowed)) {
            return false;
        }
        script.set(JS::Compile(cx_, options, text));
        return script != nullptr;
    }

    bool Execute(std::string_view code, const char* file, JS::MutableHandleValue value) {
        JS::RootedScript script(cx_);
        return Compile(code, file, &script) && JS_ExecuteScript(cx_, script, value);
    }

    // The source's global with the helpers and its jsLib, made at its first script.
    Expected<SourceGlobal*, RuleError> GlobalFor(const ScriptSource& source,
                                                 const Evaluation& evaluation) {
        // Found by source.key alone: jsLib runs when the global is made, and what it left there
        // serves later scripts of the same key.
        if (const auto found = globals_.find(source.key); found != globals_.end()) {
            return found->second.get();
        }
        // With 32 globals held, the next new source empties the map; a source that returns has its
        // global, jsLib and compiled scripts made anew.
        if (globals_.size() >= kMaxGlobals) {
            globals_.clear();
        }
        auto made = std::make_unique<SourceGlobal>(cx_);
        JS::RealmOptions options;
        made->global =
            JS_NewGlobalObject(cx_, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options);
        if (made->global == nullptr) {
            return Unexpected(Failure(evaluation, "脚本环境无法建立"));
        }
        JSAutoRealm realm(cx_, made->global);
        JS::RootedValue ignored(cx_);
        JS::RootedValue enter(cx_);
        JS::RootedValue leave(cx_);
        // __host comes first, so that the prelude can find it. __enter and __leave are taken off
        // the global before jsLib runs, which keeps source code from calling or replacing them by
        // name.
        if (!JS_DefineFunction(cx_, made->global, "__host", &EngineContext::HostCall, 1, 0) ||
            !Execute(ScriptPrelude(), "prelude", &ignored) ||
            !JS_GetProperty(cx_, made->global, "__enter", &enter) || !enter.isObject() ||
            !JS_GetProperty(cx_, made->global, "__leave", &leave) || !leave.isObject() ||
            !JS_DeleteProperty(cx_, made->global, "__enter") ||
            !JS_DeleteProperty(cx_, made->global, "__leave")) {
            return Unexpected(Failure(evaluation, "脚本环境无法建立"));
        }
        made->enter = &enter.toObject();
        made->leave = &leave.toObject();
        if (!source.jsLib.empty() && !Execute(source.jsLib, "jsLib", &ignored)) {
            return Unexpected(Failure(evaluation, "jsLib 出错"));
        }
        // The global is stored only once everything has worked; after a failure it is discarded,
        // and the source's next script starts over.
        SourceGlobal* global = made.get();
        globals_.emplace(source.key, std::move(made));
        return global;
    }

    std::string InputJson(const ScriptSource& source, const ScriptInput& input,
                          const ScriptHost& host) {
        nlohmann::json result;
        switch (input.result.kind) {
            case ScriptValue::Kind::kNull:
                result = nullptr;
                break;
            case ScriptValue::Kind::kText:
                result = input.result.text;
                break;
            case ScriptValue::Kind::kJson:
                // Parsing does not throw here: a text that is not valid JSON, such as {a, is
                // handed over as a plain string instead of failing the script.
                result = nlohmann::json::parse(input.result.text, nullptr, false);
                if (result.is_discarded()) {
                    result = input.result.text;
                }
                break;
        }
        const ScriptBook& book = host.book;
        nlohmann::json values = {
            {"result", std::move(result)},
            {"baseUrl", input.baseUrl},
            {"key", input.key},
            {"page", input.page},
            {"title", input.title},
            {"src", input.src},
            {"nextChapterUrl", input.nextChapterUrl},
            {"sourceUrl", source.key},
            {"sourceName", source.name},
            {"book",
             {{"name", book.name},
              {"author", book.author},
              {"bookUrl", book.bookUrl},
              {"tocUrl", book.tocUrl},
              {"kind", book.kind},
              {"intro", book.intro},
              {"coverUrl", book.coverUrl},
              {"latestChapterTitle", book.lastChapter},
              {"wordCount", book.wordCount},
              {"origin", source.key},
              {"originName", source.name}}},
            {"chapter",
             {{"title", host.chapter.title},
              {"url", host.chapter.url},
              {"index", host.chapter.index}}},
        };
        // Invalid UTF-8 is replaced by U+FFFD, where the default handler would throw. The output
        // is therefore valid UTF-8, and NewString can read it as such.
        return values.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    Expected<ScriptValue, RuleError> RunArmed(const ScriptSource& source, std::string_view code,
                                              const ScriptInput& input, Evaluation& evaluation) {
        Expected<SourceGlobal*, RuleError> found = GlobalFor(source, evaluation);
        if (!found) {
            return Unexpected(found.error());
        }
        SourceGlobal& global = **found;
        JSAutoRealm realm(cx_, global.global);
        // __enter(values)
        JS::RootedValueArray<1> enterArgs(cx_);
        JSString* json = NewString(cx_, InputJson(source, input, *evaluation.host));
        if (json == nullptr) {
            return Unexpected(Failure(evaluation, "脚本的输入"));
        }
        enterArgs[0].setString(json);
        JS::RootedValue function(cx_, JS::ObjectValue(*global.enter));
        JS::RootedValue value(cx_);
        if (!JS_CallFunctionValue(cx_, nullptr, function, enterArgs, &value)) {
            return Unexpected(Failure(evaluation, "脚本的输入"));
        }
        // the script, compiled at its first run in this global
        auto& cached = global.scripts[std::string(code)];
        if (!cached) {
            JS::RootedScript script(cx_);
            if (!Compile(code, "script", &script)) {
                // Removes the empty slot that the lookup made, so code that does not compile
                // leaves nothing in the cache and is compiled again at its next run.
                global.scripts.erase(std::string(code));
                return Unexpected(Failure(evaluation, "脚本无法编译"));
            }
            cached = std::make_unique<JS::PersistentRootedScript>(cx_, script);
        }
        JS::RootedScript script(cx_, *cached);
        // value becomes the script's completion value, that of its last expression statement: var
        // a = 2; a * 3 gives 6.
        if (!JS_ExecuteScript(cx_, script, &value)) {
            return Unexpected(Failure(evaluation, "脚本出错"));
        }
        // __leave(value): [kind, text]
        JS::RootedValueArray<1> leaveArgs(cx_);
        leaveArgs[0].set(value);
        function.setObject(*global.leave);
        JS::RootedValue pair(cx_);
        JS::RootedValue kind(cx_);
        JS::RootedValue text(cx_);
        if (!JS_CallFunctionValue(cx_, nullptr, function, leaveArgs, &pair) || !pair.isObject()) {
            return Unexpected(Failure(evaluation, "脚本的结果"));
        }
        JS::RootedObject array(cx_, &pair.toObject());
        if (!JS_GetElement(cx_, array, 0, &kind) || !JS_GetElement(cx_, array, 1, &text) ||
            !kind.isString() || !text.isString()) {
            return Unexpected(Failure(evaluation, "脚本的结果"));
        }
        // A kind that is too long, or is neither "null" nor "json", is taken as text below.
        std::optional<std::string> kindText = Utf8Of(cx_, kind.toString(), 8);
        std::optional<std::string> valueText =
            Utf8Of(cx_, text.toString(), evaluation.limits->resultBytes);
        if (!valueText) {
            // Whether the text was too long or could not be converted, no exception may stay
            // pending for the next run.
            JS_ClearPendingException(cx_);
            return Unexpected(Fault(RuleFailure::kTooLarge, "脚本的结果太大"));
        }
        ScriptValue out;
        out.kind = kindText == "null"   ? ScriptValue::Kind::kNull
                   : kindText == "json" ? ScriptValue::Kind::kJson
                                        : ScriptValue::Kind::kText;
        out.text = std::move(*valueText);
        return out;
    }

    JSContext* cx_ = nullptr;
    std::unique_ptr<Watchdog> watchdog_;
    std::unordered_map<std::string, std::unique_ptr<SourceGlobal>> globals_;
    // Null tells the static callbacks that there is no script to check or serve.
    Evaluation* current_ = nullptr;
};

}  // namespace

// An engine that cannot start is reported as kScriptError. The result holds copies of the texts,
// so nothing in it refers to the context.
Expected<ScriptValue, RuleError> RunScript(const ScriptSource& source, std::string_view code,
                                           const ScriptInput& input, ScriptHost& host,
                                           const ScriptLimits& limits) {
    EngineContext* context = EngineContext::ForThisThread(limits);
    if (context == nullptr) {
        return Unexpected(RuleError{RuleFailure::kScriptError, "脚本引擎无法启动"});
    }
    return context->Run(source, code, input, host, limits);
}

}  // namespace vazoz::rules
