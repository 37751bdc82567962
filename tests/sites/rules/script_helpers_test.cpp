// The helpers behind a script's objects, called as the binding calls them, without an engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sites/rules/script/script_crypto.h"
#include "sites/rules/script/script_helpers.h"
#include "sites/rules/script/script_text.h"

namespace vazoz::rules {
namespace {

// Taking args by value lets each test write a braced list at the call, and the vector lives until
// CallHelper returns. Whatever has to last between two calls must therefore sit in host or in what
// host points to.
HelperOutcome Call(ScriptHost& host, std::string_view name, std::vector<std::string> args) {
    return CallHelper(host, name, args);
}

TEST(ScriptHelpers, PureHelpersGiveWhatJavaGives) {
    struct Case {
        std::string_view name;
        std::vector<std::string> args;
        std::string expected;
    };
    // Some rows worked out: "-_8" holds the six-bit values 62, 63 and 60, which make the bytes FB
    // FF with two bits left over. "/wE=" is FF 01, and FF as a signed byte is -1. The third
    // argument of timeFormat shifts by hours: 22:13 on the 14th plus 8 is 6 o'clock on the 15th.
    // 第一二三章 is read digit by digit, 第一百二十三章 by place value, and both give 123. Rows built with
    // Md5Hex or RunCipher check that the helper called by name agrees with the function called
    // directly.
    const Case cases[] = {
        {"md5", {"abc"}, "900150983cd24fb0d6963f7d28e17f72"},
        {"md5", {"斗破苍穹"}, Md5Hex("斗破苍穹")},
        {"base64Encode", {"你好"}, "5L2g5aW9"},
        {"base64Decode", {"5L2g5aW9"}, "你好"},
        {"base64Decode", {"5L2g\n5aW9"}, "你好"},     // white space skipped
        {"base64Decode", {"YQ"}, "a"},                // padding optional
        {"base64Decode", {"-_8"}, "\xFB\xFF"},        // URL-safe alphabet
        {"base64DecodeToBytes", {"/wE="}, "[-1,1]"},  // Java's signed bytes
        {"hexDecode", {"e4bda0"}, "你"},
        {"hexEncode", {"你"}, "e4bda0"},
        {"encodeURI", {"你 a.b*c~", ""}, "%E4%BD%A0+a.b*c%7E"},
        {"encodeURI", {"你", "gbk"}, "%C4%E3"},
        {"timeFormat",
         {"1700000000123", "yyyy-MM-dd HH:mm:ss.SSS", "0"},
         "2023-11-14 22:13:20.123"},
        {"timeFormat", {"1700000000000", "yy/M/d H'时'", "8"}, "23/11/15 6时"},
        {"toNumChapter", {"第一百二十三章 两千零五"}, "第123章 2005"},
        {"toNumChapter", {"第十五章"}, "第15章"},
        {"toNumChapter", {"第一二三章"}, "第123章"},
        {"t2s", {"這個書記說"}, "这个书记说"},
        {"s2t", {"这个书记"}, "這個書記"},
        {"hmac",
         {"data", "HmacSHA256", "key", "hex"},
         "5031fe3d989c6d1537a013fa6e739da23463fdaec3b70137d828e36ace221bd0"},
        {"hmac", {"data", "HmacMD5", "key", "base64"}, "nVxz74VZTTTsRDi3yX5R2A=="},
        // AES-128-ECB of "hello" with the key "1234567890abcdef", as Java's Cipher gives it
        {"cipher",
         {"encrypt", "AES/ECB/PKCS5Padding", "1234567890abcdef", "", "hello", "raw", "base64"},
         Base64Encode(
             *RunCipher("AES/ECB/PKCS5Padding", "1234567890abcdef", "", "hello", true).bytes)},
    };
    ScriptHost host;
    for (const Case& c : cases) {
        const HelperOutcome outcome = Call(host, c.name, c.args);
        EXPECT_FALSE(outcome.failed) << c.name << ": " << outcome.error;
        // A null value turns into "<null>" and fails the comparison with a readable message
        // instead of dereferencing an empty optional. The message prints args[0], so every row in
        // this table needs at least one argument.
        EXPECT_EQ(outcome.value.value_or("<null>"), c.expected) << c.name << " " << c.args[0];
    }
}

TEST(ScriptHelpers, CiphersRoundTripInEveryModeAndForm) {
    struct Case {
        std::string transformation, key, iv;
    };
    // The AES keys are 16, 32 and 24 bytes long, so all three AES key sizes are used. DES takes 8
    // bytes and DESede 24. A CBC row needs an iv of one block, 16 bytes for AES and 8 for DES; the
    // ECB rows leave it empty. Bare "AES" names neither mode nor padding and must still work both
    // ways.
    const Case cases[] = {
        {"AES/CBC/PKCS5Padding", "0123456789abcdef", "fedcba9876543210"},
        {"AES/ECB/PKCS7Padding", "0123456789abcdef0123456789abcdef", ""},
        {"AES/CBC/ZeroPadding", "0123456789abcdef01234567", "fedcba9876543210"},
        {"AES", "0123456789abcdef", ""},
        {"DES/CBC/PKCS5Padding", "12345678", "87654321"},
        {"DESede/ECB/PKCS5Padding", "0123456789abcdef01234567", ""},
    };
    ScriptHost host;
    // In UTF-8 this is 20 bytes, a multiple of neither 8 nor 16, so each cipher has to pad: to 32
    // bytes for AES, to 24 for DES and DESede. It also ends in a nonzero byte, which ZeroPadding
    // needs, since zeros at the end of a text could not be told from padding.
    const std::string text = "第一章 天下🌙";
    for (const Case& c : cases) {
        for (const char* form : {"base64", "hex"}) {
            // The arguments are direction, transformation, key, iv, data, form of the input and
            // form of the output. Sealing goes from raw to the form under test, and opening swaps
            // the two.
            const HelperOutcome sealed =
                Call(host, "cipher", {"encrypt", c.transformation, c.key, c.iv, text, "raw", form});
            // The next call dereferences sealed.value, so a failure here has to end the test
            // rather than just be recorded.
            ASSERT_FALSE(sealed.failed) << c.transformation << ": " << sealed.error;
            const HelperOutcome opened =
                Call(host, "cipher",
                     {"decrypt", c.transformation, c.key, c.iv, *sealed.value, form, "raw"});
            ASSERT_FALSE(opened.failed) << c.transformation << ": " << opened.error;
            EXPECT_EQ(*opened.value, text) << c.transformation << " " << form;
            // the symmetric-crypto objects tell hex from base64 by themselves
            const HelperOutcome guessed =
                Call(host, "cipher",
                     {"decrypt", c.transformation, c.key, c.iv, *sealed.value, "auto", "raw"});
            // Hex digits are all base64 letters as well, so the alphabet alone does not settle the
            // form. The 32 sealed AES bytes make 64 hex digits, which would also decode as base64,
            // into 48 wrong bytes. A wrong guess shows up here as a different or missing text.
            EXPECT_EQ(guessed.value.value_or(""), text) << c.transformation << " " << form;
        }
    }
}

TEST(ScriptHelpers, WrongArgumentsFailWithAReason) {
    struct Case {
        std::string_view name;
        std::vector<std::string> args;
    };
    // A lone "a" carries six bits, less than a byte; "abc" has an odd number of hex digits and
    // "zz" has none. 1e300 is a number, but far outside what a date can hold. "AAAA" is valid
    // base64 for three bytes, which is no whole AES block, while "%%" fails already as base64.
    const Case cases[] = {
        {"base64Decode", {"a"}},
        {"hexDecode", {"abc"}},
        {"hexDecode", {"zz"}},
        {"encodeURI", {"x", "klingon"}},
        {"timeFormat", {"not a time", "yyyy", ""}},
        {"timeFormat", {"1e300", "yyyy", ""}},
        {"hmac", {"data", "HmacWhirlpool", "key", "hex"}},
        {"cipher", {"decrypt", "AES/CBC/PKCS5Padding", "short", "", "AAAA", "base64", "raw"}},
        {"cipher",
         {"decrypt", "AES/GCM/NoPadding", "0123456789abcdef", "", "AAAA", "base64", "raw"}},
        {"cipher",
         {"decrypt", "AES/ECB/PKCS5Padding", "0123456789abcdef", "", "AAAA", "base64", "raw"}},
        {"cipher",
         {"decrypt", "AES/ECB/PKCS5Padding", "0123456789abcdef", "", "%%", "base64", "raw"}},
        {"fetch", {"GET", "http://127.0.0.1/", "", ""}},  // no network lent
        {"rules", {"string", "tag.a@text", "", "0"}},     // no rule engine lent
        {"noSuchHelper", {}},
    };
    // Nothing is set on this host, which the fetch and rules rows depend on: with either one lent,
    // its row would no longer test the refusal.
    ScriptHost host;
    for (const Case& c : cases) {
        const HelperOutcome outcome = Call(host, c.name, c.args);
        EXPECT_TRUE(outcome.failed) << c.name;
        // A failure without text would leave a source's author with nothing to go on, so the flag
        // alone is not enough.
        EXPECT_FALSE(outcome.error.empty()) << c.name;
    }
    // missing arguments are empty texts, never a fault
    for (std::string_view name : {"md5", "base64Encode", "put", "get", "t2s", "cachePut"}) {
        EXPECT_FALSE(Call(host, name, {}).failed) << name;
    }
}

TEST(ScriptHelpers, StateGoesToWhatTheHostLends) {
    // The host only borrows these through pointers and a reference capture, so they are declared
    // before it and outlive it.
    Variables variables;
    Variables cache;
    std::string sourceVariable = "old";
    std::vector<std::string> log;
    ScriptHost host;
    host.variables = &variables;
    host.cache = &cache;
    host.sourceVariable = &sourceVariable;
    // The line arrives as a view, and emplace_back makes an owned string of it, so the log does
    // not depend on the caller's buffer.
    host.log = [&log](std::string_view line) { log.emplace_back(line); };

    // put hands back the value it stored, so a script can use the call as an expression.
    EXPECT_EQ(Call(host, "put", {"bid", "42"}).value, "42");
    EXPECT_EQ(Call(host, "get", {"bid"}).value, "42");
    // A variable that was never put reads as empty text, whereas a missing cache entry below is
    // null. Scripts can tell the two apart, so the difference has to stay.
    EXPECT_EQ(Call(host, "get", {"missing"}).value, "");
    EXPECT_EQ(variables.at("bid"), "42");

    EXPECT_FALSE(Call(host, "cacheGet", {"token"}).value);  // null, not ""
    Call(host, "cachePut", {"token", "t1"});
    EXPECT_EQ(Call(host, "cacheGet", {"token"}).value, "t1");
    Call(host, "cacheDelete", {"token"});
    EXPECT_FALSE(Call(host, "cacheGet", {"token"}).value);

    EXPECT_EQ(Call(host, "sourceVariable", {}).value, "old");
    Call(host, "setSourceVariable", {"new"});
    EXPECT_EQ(sourceVariable, "new");

    Call(host, "log", {"一行"});
    EXPECT_EQ(log, std::vector<std::string>{"一行"});

    // with nothing lent the state helpers do nothing and fail nothing
    ScriptHost bare;
    // The value comes back even though there is nowhere to keep it, which is why the get after it
    // finds nothing.
    EXPECT_EQ(Call(bare, "put", {"a", "b"}).value, "b");
    EXPECT_EQ(Call(bare, "get", {"a"}).value, "");
}

TEST(ScriptHelpers, RequestsAndRulesGoThroughTheHost) {
    ScriptHost host;
    std::vector<ScriptRequest> asked;
    host.fetch = [&asked](const ScriptRequest& request) {
        asked.push_back(request);
        // The stub picks its answer by the url: one containing "refused" gets an error text, any
        // other a 200 with a fixed body. Each request is recorded first, so refused ones land in
        // asked too.
        if (request.url.find("refused") != std::string::npos) {
            return ScriptFetch{false, {}, "拒绝访问：127.0.0.2"};
        }
        return ScriptFetch{true, {200, request.url, "正文", "Content-Type: text/plain\r\n"}, {}};
    };
    host.rules = [](RuleAsk ask, std::string_view rule,
                    const std::string* content) -> Expected<std::vector<std::string>, RuleError> {
        // A null content means the page itself. The answer repeats rule and content, so the checks
        // below can read from it what the helper passed on.
        const std::string on = content == nullptr ? "page" : *content;
        if (ask == RuleAsk::kString) {
            return std::vector<std::string>{std::string(rule) + " on " + on};
        }
        return std::vector<std::string>{"a", "b"};
    };
    const HelperOutcome fetched = Call(host, "fetch", {"POST", "http://h/x", "k=v", "{}"});
    ASSERT_FALSE(fetched.failed);
    EXPECT_NE(fetched.value->find("\"body\":\"正文\""), std::string::npos);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, "POST");
    EXPECT_EQ(asked[0].body, "k=v");
    const HelperOutcome refused = Call(host, "fetch", {"GET", "http://refused/", "", ""});
    EXPECT_TRUE(refused.failed);
    // The host's own error text must come through unchanged, with nothing added around it.
    EXPECT_EQ(refused.error, "拒绝访问：127.0.0.2");

    // The last argument says whether the third one is content: with "0" the empty text is ignored
    // and the page is used, with "1" the rule runs on "mine".
    EXPECT_EQ(Call(host, "rules", {"string", "r", "", "0"}).value, "r on page");
    EXPECT_EQ(Call(host, "rules", {"string", "r", "mine", "1"}).value, "r on mine");
    // setContent stays in force on the host for later calls, so the "r on page" check has to come
    // before it.
    Call(host, "setContent", {"set"});
    EXPECT_EQ(Call(host, "rules", {"string", "r", "", "0"}).value, "r on set");
    // A list of results comes back as one JSON array in a string, since a helper returns a single
    // text.
    EXPECT_EQ(Call(host, "rules", {"strings", "r", "", "0"}).value, R"(["a","b"])");
}

TEST(ScriptHelpers, TheListOfWhatIsProvided) {
    // Names are given as object and method, the way a script writes java.ajax, where Call takes
    // one flat name such as fetch. The answer is per method: source has getKey but not
    // getLoginInfo.
    EXPECT_TRUE(ProvidesHelper("java", "ajax"));
    EXPECT_TRUE(ProvidesHelper("java", "aesBase64DecodeToString"));
    EXPECT_TRUE(ProvidesHelper("source", "getKey"));
    EXPECT_TRUE(ProvidesHelper("cookie", "removeCookie"));
    EXPECT_FALSE(ProvidesHelper("java", "webView"));
    EXPECT_FALSE(ProvidesHelper("java", "startBrowser"));
    EXPECT_FALSE(ProvidesHelper("java", "readTxtFile"));
    EXPECT_FALSE(ProvidesHelper("source", "getLoginInfo"));
}

}  // namespace
}  // namespace vazoz::rules
