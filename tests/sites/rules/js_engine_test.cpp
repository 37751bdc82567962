// Scripts through the engine: what they see, what they give, and how hostile ones end.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "sites/rules/script/js_engine.h"
#include "sites/rules/script/script_helpers.h"
#include "tests/support/build_kind.h"

namespace vazoz::rules {
namespace {

using std::chrono::steady_clock;

ScriptSource Source(std::string key = "http://127.0.0.1:1/", std::string jsLib = {}) {
    return {std::move(key), "测试书源", std::move(jsLib)};
}

std::string Described(const Expected<ScriptValue, RuleError>& value) {
    if (!value) {
        return "error: " + value.error().reason;
    }
    switch (value->kind) {
        case ScriptValue::Kind::kNull:
            return "null";
        case ScriptValue::Kind::kJson:
            return "json " + value->text;
        case ScriptValue::Kind::kText:
            break;
    }
    return value->text;
}

std::string Eval(std::string_view code, ScriptInput input = {}, ScriptHost host = {},
                 ScriptSource source = Source()) {
    return Described(RunScript(source, code, input, host));
}

TEST(JsEngine, ScriptsSeeTheirValuesAndGiveTheirLastValue) {
    ScriptInput input;
    input.result = {ScriptValue::Kind::kText, "<p>正文</p>"};
    input.baseUrl = "http://127.0.0.1:1/book/1/";
    input.key = "斗破";
    input.page = 3;
    Variables variables;
    ScriptHost host;
    host.variables = &variables;
    host.book.name = "斗破苍穹";
    host.chapter.title = "第一章";
    struct Case {
        std::string_view code;
        std::string expected;
    };
    const Case cases[] = {
        {"result.replace(/<[^>]+>/g, '')", "正文"},
        {"baseUrl + '?q=' + encodeURIComponent(key) + '&p=' + page",
         "http://127.0.0.1:1/book/1/?q=%E6%96%97%E7%A0%B4&p=3"},
        {"book.name + '/' + chapter.title", "斗破苍穹/第一章"},
        {"source.getKey() + ' ' + source.bookSourceName", "http://127.0.0.1:1/ 测试书源"},
        {"[1, 'a', {b: 2}]", R"(json [1,"a",{"b":2}])"},
        {"({list: [1]})", R"(json {"list":[1]})"},
        {"var x = 1; undefined", "null"},
        {"null", "null"},
        {"1 + 1", "2"},
        {"true", "true"},
        {"let f = (a) => `${a}!`; f('ES6')", "ES6!"},
        {"java.md5Encode('abc')", "900150983cd24fb0d6963f7d28e17f72"},
        {"java.md5Encode16('abc')", "3cd24fb0d6963f7d"},
        {"java.base64Decode(java.base64Encode('往返🌙'))", "往返🌙"},
        {"java.base64DecodeToByteArray('/wE=').join()", "-1,1"},
        {"var c = java.createSymmetricCrypto('AES/CBC/PKCS5Padding', '0123456789abcdef', "
         "'fedcba9876543210'); c.decryptStr(c.encryptBase64('密文')) + "
         "c.decryptStr(c.encryptHex('二'))",
         "密文二"},
        {"java.aesBase64DecodeToString(java.aesEncodeToBase64String('秘', 'k'.repeat(16), "
         "'AES/ECB/PKCS5Padding', ''), 'k'.repeat(16), 'AES/ECB/PKCS5Padding', '')",
         "秘"},
        {"java.timeFormatUTC(0, 'yyyy-MM-dd', 0)", "1970-01-01"},
        {"java.toNumChapter('第十章')", "第10章"},
        {"java.log('x') + java.put('k', 'v') + java.get('k')", "xvv"},
        {"try { java.webView('', '', '') } catch (e) { e.message }", "不支持：java.webView"},
        {"try { java.hexDecodeToString('zz') } catch (e) { 'caught ' + (e instanceof Error) }",
         "caught true"},
        {"typeof Packages + typeof JavaImporter + typeof require + typeof process + "
         "typeof os + typeof read + typeof readFile + typeof load + typeof __host + "
         "typeof __enter",
         "undefinedundefinedundefinedundefinedundefinedundefinedundefinedundefinedundefined"
         "undefined"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Eval(c.code, input, host), c.expected) << c.code;
    }
}

TEST(JsEngine, ResultMayBeAListAndJsLibComesFirst) {
    ScriptInput input;
    input.result = {ScriptValue::Kind::kJson, R"(["甲","乙"])"};
    EXPECT_EQ(Eval("result.length + result[1]", input), "2乙");
    const ScriptSource withLib = Source("http://lib/", "function sign(k) { return 's' + k; }");
    ScriptInput keyed;
    keyed.key = "k";
    EXPECT_EQ(Eval("sign(key)", keyed, {}, withLib), "sk");
    const ScriptSource brokenLib = Source("http://broken-lib/", "function (");
    EXPECT_TRUE(Eval("1", {}, {}, brokenLib).starts_with("error: jsLib 出错："));
}

TEST(JsEngine, SourcesHaveGlobalsOfTheirOwn) {
    EXPECT_EQ(Eval("var mine = 'a'; mine", {}, {}, Source("http://one/")), "a");
    EXPECT_EQ(Eval("typeof mine", {}, {}, Source("http://two/")), "undefined");
    EXPECT_EQ(Eval("mine", {}, {}, Source("http://one/")), "a");
}

TEST(JsEngine, HelpersReachTheHost) {
    Variables variables;
    ScriptHost host;
    host.variables = &variables;
    std::vector<std::string> asked;
    host.fetch = [&asked](const ScriptRequest& request) {
        asked.push_back(request.method + " " + request.url + " " + request.body + " " +
                        request.headers);
        return ScriptFetch{true, {201, request.url, "{\"n\":7}", "Set-Cookie: a=b\r\n"}, {}};
    };
    EXPECT_EQ(Eval("JSON.parse(java.ajax('http://h/api,{\"method\":\"POST\"}')).n", {}, host), "7");
    EXPECT_EQ(Eval("var r = java.post('http://h/p', 'k=v', {'X-A': '1'}); "
                   "r.code() + ' ' + r.header('set-cookie') + ' ' + r.body()",
                   {}, host),
              "201 a=b {\"n\":7}");
    EXPECT_EQ(Eval("java.get('http://h/g', {}).url()", {}, host), "http://h/g");
    EXPECT_EQ(Eval("java.put('bid', 9); java.get('bid')", {}, host), "9");
    EXPECT_EQ(variables.at("bid"), "9");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1], "POST http://h/p k=v {\"X-A\":\"1\"}");

    host.fetch = [](const ScriptRequest&) { return ScriptFetch{false, {}, "拒绝访问：127.0.0.2"}; };
    EXPECT_EQ(Eval("java.ajax('http://127.0.0.2/')", {}, host),
              "error: 脚本出错：Error: 拒绝访问：127.0.0.2");
}

TEST(JsEngine, HostileScriptsEndWithinTheirLimits) {
    struct Case {
        std::string_view what;
        std::string_view code;
        std::string_view expected;
    };
    const Case cases[] = {
        {"an endless loop", "while (true) {}", "error: 脚本超时"},
        {"an endless loop that catches", "for (;;) { try { while (true) {} } catch (e) {} }",
         "error: 脚本超时"},
        {"objects without end", "var a = []; for (;;) a.push({n: a.length});", ""},
        {"buffers without end", "var a = []; for (;;) a.push(new Array(100000).fill(1));", ""},
        {"a string doubled without end", "var s = 'x'; for (;;) s += s;", ""},
        {"a huge flat string", "var s = 'x'.repeat(1 << 28); s.indexOf('y') + s.length", ""},
        {"recursion without end", "function f(n) { return f(n + 1) + 1; } f(0)",
         "error: 脚本出错：InternalError: too much recursion"},
        {"a syntax error", "function (", ""},
        {"a throw", "throw new Error('坏了')", "error: 脚本出错：Error: 坏了"},
        {"a throw of an object", "throw {toString() { while (true) {} }}", "error: 脚本超时"},
        {"a helper with wrong arguments", "java.cipher", "null"},
        {"a helper given a huge string", "java.md5Encode('x'.repeat(1 << 27))", ""},
    };
    for (const Case& c : cases) {
        ScriptHost host;
        const auto start = steady_clock::now();
        const Expected<ScriptValue, RuleError> value = RunScript(Source(), c.code, {}, host);
        const auto took = steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::seconds(20)) << c.what;

        if (!c.expected.empty()) {
            EXPECT_EQ(Described(value), c.expected) << c.what;
        } else {
            EXPECT_FALSE(value.has_value()) << c.what << ": " << Described(value);
        }
    }
    // the context is still good after all of them
    EXPECT_EQ(Eval("'还在'"), "还在");
}

TEST(JsEngine, EachThreadHasAContextOfItsOwn) {
    if (test::kThreadSanitizer) {
        // SpiderMonkey, not built for ThreadSanitizer, finds its stack quota used up while it
        // sets up a context on a thread other than the first under TSan's runtime, and then
        // fails on the report of it; the same test passes in every other build.
        GTEST_SKIP() << "SpiderMonkey cannot start a context on a worker thread under TSan";
    }
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&results, i] {
            ScriptInput input;
            input.page = static_cast<int>(i);
            std::string last;
            for (int turn = 0; turn < 50; ++turn) {
                last = Eval("var n = (typeof n === 'number' ? n : 0) + 1; page + ':' + n", input);
            }
            results[i] = last;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i], std::to_string(i) + ":50");
    }
}

}  // namespace
}  // namespace vazoz::rules
