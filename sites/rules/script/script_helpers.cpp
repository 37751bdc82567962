/*
 * Carries out the helper calls of scripts: a name and text arguments go in, and a HelperOutcome
 * with text, nothing or an error comes out. CallHelper finds the name in the sorted table kHelpers
 * and runs its function, which either computes from its arguments alone or works through the
 * ScriptHost. The host holds the state that lasts between calls, such as variables, cache and page
 * content, so what setContent stores is what a later "rules" call reads. ProvidesHelper answers
 * from a second list, that of the names scripts use, which differ from the table's.
 */
#include "sites/rules/script/script_helpers.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "sites/rules/script/script_crypto.h"
#include "sites/rules/script/script_text.h"

namespace vazoz::rules {
namespace {

using Args = std::span<const std::string>;

// Value, Nothing and Failed build the three outcomes a helper can have. An empty string through
// Value is still a value and differs from Nothing.
HelperOutcome Value(std::string value) {
    return {std::move(value), {}, false};
}
HelperOutcome Nothing() {
    return {};
}
// Sets `failed` as well as the message, so a failure is still recognizable when the message is
// empty.
HelperOutcome Failed(std::string error) {
    return {std::nullopt, std::move(error), true};
}

// A missing argument reads as empty text, so helpers need not check how many they were given. The
// fallback is static because a reference is returned, and AskRules even keeps its address.
const std::string& Arg(Args args, std::size_t index) {
    static const std::string kEmpty;
    return index < args.size() ? args[index] : kEmpty;
}

// JSON text of bytes as Java's signed bytes, as `base64DecodeToByteArray` gives them.
std::string ByteArray(std::string_view bytes) {
    nlohmann::json array = nlohmann::json::array();
    for (const char c : bytes) {
        // The step through signed char gives Java's range of -128 to 127 on platforms where plain
        // char is unsigned too: 0xE4 becomes -28.
        array.push_back(static_cast<int>(static_cast<signed char>(c)));
    }
    return array.dump();
}

// Empty text does not count as hex, so "auto" sends it to base64, where it decodes to empty bytes.
bool IsHex(std::string_view text) {
    return !text.empty() && text.size() % 2 == 0 &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// The bytes a text stands for in `form`: "raw", "base64", "hex", or "auto" (hex when it is hex,
// else base64, as the symmetric-crypto objects read their input).
std::optional<std::string> Decoded(std::string_view text, std::string_view form) {
    // In "auto" the hex test comes first and wins when a text could be both: "cafe" is read as the
    // two bytes CA FE, though it is valid base64 as well.
    if (form == "base64" || (form == "auto" && !IsHex(text))) {
        return Base64Decode(text);
    }
    // "auto" gets here only when IsHex has accepted the text, so decoding can fail only for an
    // explicit "hex".
    if (form == "hex" || form == "auto") {
        return HexDecode(text);
    }
    // "raw" and any form not named above pass the text through unchanged.
    return std::string(text);
}

// The counterpart of Decoded for results. A form it does not know, the empty one included, leaves
// the raw bytes as they are.
std::string Encoded(std::string bytes, std::string_view form) {
    if (form == "base64") {
        return Base64Encode(bytes);
    }
    if (form == "hex") {
        return HexEncode(bytes);
    }
    if (form == "bytes") {
        return ByteArray(bytes);
    }
    return bytes;
}

// Only the data is decoded; key and IV go to RunCipher as the bytes of their arguments. Any
// operation other than "encrypt" decrypts.
HelperOutcome CipherHelper(Args args) {
    // op ("encrypt"/"decrypt"), transformation, key, iv, data, input form, output form
    const bool encrypt = Arg(args, 0) == "encrypt";
    const std::optional<std::string> input = Decoded(Arg(args, 4), Arg(args, 5));
    if (!input) {
        return Failed("数据不是 " + Arg(args, 5) + " 编码");
    }
    CipherRun run = RunCipher(Arg(args, 1), Arg(args, 2), Arg(args, 3), *input, encrypt);
    // Tests whether there is a result, not whether it has bytes: decrypting to empty text is a
    // success.
    if (!run.bytes) {
        return Failed(run.error);
    }
    return Value(Encoded(std::move(*run.bytes), Arg(args, 6)));
}

// The helper takes the data first, while Hmac wants algorithm, key and data, hence the changed
// order of the arguments.
HelperOutcome HmacHelper(Args args) {
    // data, algorithm, key, output form
    std::optional<std::string> digest = Hmac(Arg(args, 1), Arg(args, 2), Arg(args, 0));
    if (!digest) {
        return Failed("不认识的 HMAC 算法：" + Arg(args, 1));
    }
    return Value(Encoded(std::move(*digest), Arg(args, 3)));
}

HelperOutcome FormatTimeHelper(Args args) {
    // milliseconds, pattern, hours east of UTC (empty: local time)
    double millis = 0;
    const std::string& text = Arg(args, 0);
    // Parsed as a floating-point number, so a time written with a fraction or an exponent, such as
    // "1.7e12", is accepted.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), millis);
    // The range is written as a negated "inside" test so that NaN, for which each comparison is
    // false, is refused too. The bounds also keep the later cast to int64 within range, since
    // converting a double that does not fit is undefined.
    if (error != std::errc() || !(millis > -1e15 && millis < 1e15)) {
        return Failed("不是时间：" + text);
    }
    std::optional<int> offset;
    if (const std::string& hours = Arg(args, 2); !hours.empty()) {
        int value = 0;
        std::from_chars(hours.data(), hours.data() + hours.size(), value);
        // Offsets beyond 14 hours are pulled to the limit: "20" gives 14, and "8" stays 8.
        offset = std::clamp(value, -14, 14);
    }
    return Value(FormatTime(static_cast<std::int64_t>(millis), Arg(args, 1), offset));
}

HelperOutcome Fetch(ScriptHost& host, Args args) {
    // The host may leave this callback unset; calling an empty std::function would throw, so the
    // script gets an error it can catch instead.
    if (!host.fetch) {
        return Failed("这里不能发请求");
    }
    ScriptFetch fetched = host.fetch({Arg(args, 0), Arg(args, 1), Arg(args, 2), Arg(args, 3)});
    // This covers a request that gave no response. The HTTP status is not looked at here but
    // handed on as `code`, for the script to judge.
    if (!fetched.ok) {
        return Failed(fetched.error);
    }
    nlohmann::json answer = {{"code", fetched.response.code},
                             {"url", fetched.response.url},
                             {"body", fetched.response.body},
                             {"headers", fetched.response.headers}};
    // With `replace`, bytes that are not valid UTF-8 become U+FFFD; the default handler would
    // throw on a body in another charset.
    return Value(answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

HelperOutcome AskRules(ScriptHost& host, Args args) {
    // ask ("string", "strings", "elements"), rule, content, whether content was given
    if (!host.rules) {
        return Failed("这里没有规则可用");
    }
    // An unknown kind of question is treated as "string".
    const RuleAsk ask = Arg(args, 0) == "strings"    ? RuleAsk::kStrings
                        : Arg(args, 0) == "elements" ? RuleAsk::kElements
                                                     : RuleAsk::kString;
    // Content given with the call comes first, even when it is empty, which is why a flag of its
    // own says whether it was given. Next comes what setContent stored, and null says that there
    // is neither. The pointer refers to an argument or to the host, both of which outlive the call
    // below.
    const std::string* content = Arg(args, 3) == "1" ? &Arg(args, 2)
                                 : host.contentSet   ? &host.content
                                                     : nullptr;
    Expected<std::vector<std::string>, RuleError> values = host.rules(ask, Arg(args, 1), content);
    if (!values) {
        return Failed(values.error().reason);
    }
    if (ask == RuleAsk::kString) {
        // One string is asked for, so only the first match is returned, and no match gives empty
        // text rather than null.
        return Value(values->empty() ? std::string() : values->front());
    }
    // Lists go back as a JSON array of strings, "[]" when nothing matched. Text that is not valid
    // UTF-8 is repaired as in Fetch.
    return Value(
        nlohmann::json(*values).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// A host without the map and a map without the key look the same to the caller. The value is
// copied, so later changes to the map do not touch it.
std::optional<std::string> Found(const Variables* map, const std::string& key) {
    if (map == nullptr) {
        return std::nullopt;
    }
    const auto it = map->find(key);
    return it == map->end() ? std::nullopt : std::optional<std::string>(it->second);
}

using Helper = HelperOutcome (*)(ScriptHost&, Args);

// Plain function pointers keep the table constexpr, which the check of its order needs. The
// lambdas below convert to them because they capture nothing.
struct Entry {
    std::string_view name;
    Helper helper;
};

// Sorted by name, for a binary search.
constexpr Entry kHelpers[] = {
    {"base64Decode",
     [](ScriptHost&, Args args) {
         std::optional<std::string> bytes = Base64Decode(Arg(args, 0));
         return bytes ? Value(std::move(*bytes)) : Failed("不是 base64");
     }},
    {"base64DecodeToBytes",
     [](ScriptHost&, Args args) {
         std::optional<std::string> bytes = Base64Decode(Arg(args, 0));
         return bytes ? Value(ByteArray(*bytes)) : Failed("不是 base64");
     }},
    {"base64Encode", [](ScriptHost&, Args args) { return Value(Base64Encode(Arg(args, 0))); }},
    {"cacheDelete",
     [](ScriptHost& host, Args args) {
         // The cache is optional: without one, deleting and putting do nothing and report no
         // error, and cacheGet finds nothing.
         if (host.cache != nullptr) {
             host.cache->erase(Arg(args, 0));
         }
         return Nothing();
     }},
    {"cacheGet",
     [](ScriptHost& host, Args args) {
         std::optional<std::string> value = Found(host.cache, Arg(args, 0));
         // A missing key gives null, so a script can tell it from an empty text that was stored;
         // "get" below does not make that difference.
         return value ? Value(std::move(*value)) : Nothing();
     }},
    {"cachePut",
     [](ScriptHost& host, Args args) {
         if (host.cache != nullptr) {
             (*host.cache)[Arg(args, 0)] = Arg(args, 1);
         }
         return Nothing();
     }},
    {"cipher", [](ScriptHost&, Args args) { return CipherHelper(args); }},
    {"digest",
     [](ScriptHost&, Args args) {
         // data, algorithm, output form
         std::optional<std::string> digest = Digest(Arg(args, 1), Arg(args, 0));
         // The helper takes data before algorithm, the reverse of Digest. An empty output form
         // returns the raw digest bytes.
         return digest ? Value(Encoded(std::move(*digest), Arg(args, 2)))
                       : Failed("不认识的摘要算法：" + Arg(args, 1));
     }},
    {"encodeURI",
     [](ScriptHost&, Args args) {
         std::optional<std::string> encoded = FormEncode(Arg(args, 0), Arg(args, 1));
         return encoded ? Value(std::move(*encoded)) : Failed("不认识的字符集：" + Arg(args, 1));
     }},
    {"fetch", Fetch},
    {"get",
     [](ScriptHost& host, Args args) {
         // A variable that is not set reads as empty text, not as null.
         return Value(Found(host.variables, Arg(args, 0)).value_or(std::string()));
     }},
    {"getCookie",
     [](ScriptHost& host, Args args) {
         return Value(host.getCookie ? host.getCookie(Arg(args, 0)) : std::string());
     }},
    {"hexDecode",
     [](ScriptHost&, Args args) {
         std::optional<std::string> bytes = HexDecode(Arg(args, 0));
         return bytes ? Value(std::move(*bytes)) : Failed("不是十六进制：" + Arg(args, 0));
     }},
    {"hexEncode", [](ScriptHost&, Args args) { return Value(HexEncode(Arg(args, 0))); }},
    {"hmac", [](ScriptHost&, Args args) { return HmacHelper(args); }},
    {"log",
     [](ScriptHost& host, Args args) {
         if (host.log) {
             host.log(Arg(args, 0));
         }
         return Nothing();
     }},
    {"md5", [](ScriptHost&, Args args) { return Value(Md5Hex(Arg(args, 0))); }},
    {"put",
     [](ScriptHost& host, Args args) {
         if (host.variables != nullptr) {
             (*host.variables)[Arg(args, 0)] = Arg(args, 1);
         }
         // Hands back the value it was given, also when the host has no variables to store it in.
         return Value(Arg(args, 1));
     }},
    {"removeCookie",
     [](ScriptHost& host, Args args) {
         if (host.removeCookie) {
             host.removeCookie(Arg(args, 0));
         }
         return Nothing();
     }},
    {"rules", AskRules},
    {"s2t", [](ScriptHost&, Args args) { return Value(SimplifiedToTraditional(Arg(args, 0))); }},
    {"setContent",
     [](ScriptHost& host, Args args) {
         // The flag goes with the text so that AskRules can tell content set to empty from content
         // that was not set. Both stay on the host for the calls that follow.
         host.content = Arg(args, 0);
         host.contentSet = true;
         return Nothing();
     }},
    {"setCookie",
     [](ScriptHost& host, Args args) {
         if (host.setCookie) {
             host.setCookie(Arg(args, 0), Arg(args, 1));
         }
         return Nothing();
     }},
    {"setSourceVariable",
     [](ScriptHost& host, Args args) {
         if (host.sourceVariable != nullptr) {
             *host.sourceVariable = Arg(args, 0);
         }
         return Nothing();
     }},
    {"sourceVariable",
     [](ScriptHost& host, Args) {
         // Without a variable to read, the script gets empty text rather than null.
         return host.sourceVariable != nullptr ? Value(*host.sourceVariable) : Value({});
     }},
    {"t2s", [](ScriptHost&, Args args) { return Value(TraditionalToSimplified(Arg(args, 0))); }},
    {"timeFormat", [](ScriptHost&, Args args) { return FormatTimeHelper(args); }},
    {"toNumChapter",
     [](ScriptHost&, Args args) { return Value(ChineseNumeralsToDigits(Arg(args, 0))); }},
    {"uuid", [](ScriptHost&, Args) { return Value(RandomUuid()); }},
};

// CallHelper's binary search would miss entries in an unsorted table; with this check an entry in
// the wrong place stops the build.
static_assert(std::is_sorted(std::begin(kHelpers), std::end(kHelpers),
                             [](const Entry& a, const Entry& b) { return a.name < b.name; }));

// The methods a script may call, "object.method", sorted: what the prelude defines.
constexpr std::string_view kProvided[] = {
    "book.getVariable",
    "book.putVariable",
    "cache.delete",
    "cache.deleteMemory",
    "cache.get",
    "cache.getFromMemory",
    "cache.put",
    "cache.putMemory",
    "chapter.getVariable",
    "chapter.putVariable",
    "cookie.getCookie",
    "cookie.getKey",
    "cookie.removeCookie",
    "cookie.replaceCookie",
    "cookie.setCookie",
    "java.HMacBase64",
    "java.HMacHex",
    "java.aesBase64DecodeToString",
    "java.aesDecodeToString",
    "java.aesEncodeToBase64String",
    "java.aesEncodeToString",
    "java.ajax",
    "java.ajaxAll",
    "java.androidId",
    "java.base64Decode",
    "java.base64DecodeToByteArray",
    "java.base64Encode",
    "java.connect",
    "java.createSymmetricCrypto",
    "java.desBase64DecodeToString",
    "java.desDecodeToString",
    "java.desEncodeToBase64String",
    "java.desEncodeToString",
    "java.digestBase64Str",
    "java.digestHex",
    "java.encodeURI",
    "java.get",
    "java.getCookie",
    "java.getElement",
    "java.getElements",
    "java.getString",
    "java.getStringList",
    "java.getWebViewUA",
    "java.head",
    "java.hexDecodeToString",
    "java.hexEncodeToString",
    "java.log",
    "java.logType",
    "java.longToast",
    "java.md5Encode",
    "java.md5Encode16",
    "java.post",
    "java.put",
    "java.randomUUID",
    "java.s2t",
    "java.setContent",
    "java.t2s",
    "java.timeFormat",
    "java.timeFormatUTC",
    "java.toNumChapter",
    "java.toURL",
    "java.toast",
    "java.utf8ToGbk",
    "source.get",
    "source.getKey",
    "source.getVariable",
    "source.put",
    "source.setVariable",
};

// The order is that of character codes, with capitals before small letters: "java.HMacHex" belongs
// before "java.aesDecodeToString".
static_assert(std::is_sorted(std::begin(kProvided), std::end(kProvided)));

}  // namespace

HelperOutcome CallHelper(ScriptHost& host, std::string_view name,
                         std::span<const std::string> args) {
    // Finds the first entry whose name is not less than `name`, which need not be an equal one:
    // "md4" lands on "md5".
    const auto found =
        std::lower_bound(std::begin(kHelpers), std::end(kHelpers), name,
                         [](const Entry& e, std::string_view n) { return e.name < n; });
    // The end is tested first, because a name after the last entry leaves nothing to compare with.
    // The match is exact and case-sensitive.
    if (found == std::end(kHelpers) || found->name != name) {
        return Failed("没有这个函数：" + std::string(name));
    }
    return found->helper(host, args);
}

// Looks up the joined name, "java" and "ajax" as "java.ajax", and runs nothing. A new script
// method needs its entry in kProvided, since kHelpers is not consulted here.
bool ProvidesHelper(std::string_view object, std::string_view method) {
    std::string full;
    full.reserve(object.size() + 1 + method.size());
    full.append(object).append(".").append(method);
    return std::binary_search(std::begin(kProvided), std::end(kProvided), std::string_view(full));
}

}  // namespace vazoz::rules
