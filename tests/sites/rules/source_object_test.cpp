// Sources read from their JSON, leniently where files in the wild are wrong, and written back
// without losing what the model does not know.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "sites/rules/model/source_document.h"
#include "sites/rules/model/source_object.h"

namespace vazoz::rules {
namespace {

// The check here records a failure without ending the test, so a source that was refused comes
// back as a default one instead of an empty result being dereferenced. Json::parse is strict and
// throws, so the outer text must be valid JSON even where a member inside it is odd.
RuleSource Read(const std::string& json) {
    const Expected<RuleSource, EntryFault> source = SourceFromJson(Json::parse(json));
    EXPECT_TRUE(source.has_value()) << json;
    return source ? *source : RuleSource();
}

TEST(SourceFromJson, ReadsEveryField) {
    const RuleSource source = Read(R"({
        "bookSourceName": "示例书源 📚", "bookSourceUrl": "https://www.example.com",
        "bookSourceGroup": "精选", "enabled": false, "header": "{\"User-Agent\": \"x\"}",
        "searchUrl": "/s?q={{key}}",
        "ruleSearch": {"bookList": "class.item", "name": "tag.h3@text", "author": "a",
                       "kind": "k", "lastChapter": "l", "intro": "i", "coverUrl": "c",
                       "bookUrl": "tag.a@href", "wordCount": "w"},
        "ruleBookInfo": {"init": "id.info", "name": "n", "author": "a", "kind": "k",
                         "lastChapter": "l", "intro": "i", "coverUrl": "c", "tocUrl": "t",
                         "wordCount": "w"},
        "ruleToc": {"chapterList": "id.list@a", "chapterName": "text", "chapterUrl": "href",
                    "nextTocUrl": "text.下一页@href"},
        "ruleContent": {"content": "id.content@html", "nextContentUrl": "n",
                        "replaceRegex": "##广告", "webJs": ""}})");
    EXPECT_EQ(source.name, "示例书源 📚");
    EXPECT_EQ(source.url, "https://www.example.com");
    EXPECT_EQ(source.group, "精选");
    EXPECT_FALSE(source.enabled);
    EXPECT_EQ(source.header, "{\"User-Agent\": \"x\"}");
    EXPECT_EQ(source.searchUrl, "/s?q={{key}}");
    // The expected groups are filled by position, so these lines depend on the order in which the
    // rule structs declare their members. A member added or moved there has to be added or moved
    // here too.
    EXPECT_EQ(source.search, (SearchRules{"class.item", "tag.h3@text", "a", "k", "l", "i", "c",
                                          "tag.a@href", "w"}));
    EXPECT_EQ(source.bookInfo, (BookInfoRules{"id.info", "n", "a", "k", "l", "i", "c", "t", "w"}));
    EXPECT_EQ(source.toc, (TocRules{"id.list@a", "text", "href", "text.下一页@href"}));
    EXPECT_EQ(source.content, (ContentRules{"id.content@html", "n", "##广告", ""}));
}

// One odd member and the single field it is read into. All values are compared as text, so flags
// and numbers share the table with the rule strings.
struct LenientCase {
    const char* member;  // JSON text of the member(s) beside bookSourceUrl
    const char* field;   // SourceField name, or "enabled" or "enabledCookieJar"
    const char* value;   // expected text, or "true"/"false" for the flags
};

// Text fields take numbers and booleans as their text, while null, arrays and objects give an
// empty string; header is the exception and keeps an object as compact JSON. A rule group may
// itself be a string of JSON, in single quotes too. A flag that cannot be understood falls back to
// its default, as "maybe" does for enabled, and a bookSourceType that is no whole number in range
// becomes 0.
constexpr LenientCase kLenient[] = {
    {R"("bookSourceName": 12)", "bookSourceName", "12"},
    {R"("bookSourceName": 1.5)", "bookSourceName", "1.5"},
    {R"("bookSourceGroup": true)", "bookSourceGroup", "true"},
    {R"("bookSourceGroup": null)", "bookSourceGroup", ""},
    {R"("searchUrl": ["/s"])", "searchUrl", ""},
    {R"("searchUrl": {"a": 1})", "searchUrl", ""},
    {R"("header": {"User-Agent": "x"})", "header", R"({"User-Agent":"x"})"},
    {R"("ruleSearch": "{\"bookList\": \"class.b\"}")", "ruleSearch.bookList", "class.b"},
    {R"("ruleSearch": "{'bookList': 'class.b'}")", "ruleSearch.bookList", "class.b"},
    {R"("ruleSearch": "not a group")", "ruleSearch.bookList", ""},
    {R"("ruleSearch": [1])", "ruleSearch.bookList", ""},
    {R"("ruleToc": {"chapterList": 3})", "ruleToc.chapterList", "3"},
    {R"("enabled": "false")", "enabled", "false"},
    {R"("enabled": " FALSE ")", "enabled", "false"},
    {R"("enabled": "0")", "enabled", "false"},
    {R"("enabled": "off")", "enabled", "false"},
    {R"("enabled": "no")", "enabled", "false"},
    {R"("enabled": "true")", "enabled", "true"},
    {R"("enabled": "maybe")", "enabled", "true"},
    {R"("enabled": 0)", "enabled", "false"},
    {R"("enabled": 2)", "enabled", "true"},
    {R"("enabled": null)", "enabled", "true"},
    {R"("enabled": false)", "enabled", "false"},
    {R"("bookSourceType": 0)", "enabled", "true"},
    // A source keeps no cookies unless it says so.
    {R"("bookSourceType": 0)", "enabledCookieJar", "false"},
    {R"("enabledCookieJar": true)", "enabledCookieJar", "true"},
    {R"("enabledCookieJar": "false")", "enabledCookieJar", "false"},
    {R"("enabledCookieJar": 1)", "enabledCookieJar", "true"},
    {R"("enabledCookieJar": null)", "enabledCookieJar", "false"},
    {R"("bookSourceType": 2)", "bookSourceType", "2"},
    {R"("bookSourceType": "1")", "bookSourceType", "1"},
    {R"("bookSourceType": "文本")", "bookSourceType", "0"},
    {R"("bookSourceType": 1.5)", "bookSourceType", "0"},
    {R"("bookSourceType": 99999999999)", "bookSourceType", "0"},
};

TEST(SourceFromJson, ReadsWrongTypesInOneDefinedWay) {
    for (const LenientCase& c : kLenient) {
        // The URL goes in front of every member because a source without one is refused before its
        // other fields could be compared.
        const RuleSource source =
            Read(std::string("{\"bookSourceUrl\": \"http://a\", ") + c.member + "}");
        const std::string_view field = c.field;
        // The two flags and the type are read straight from the source. Any other name goes to
        // FindSourceField, whose result is used without a check, so the table may hold only names
        // it knows.
        const std::string value =
            field == "enabled"            ? (source.enabled ? "true" : "false")
            : field == "enabledCookieJar" ? (source.cookieJar ? "true" : "false")
            : field == "bookSourceType"   ? std::to_string(source.type)
                                          : FindSourceField(field)->read(source);
        EXPECT_EQ(value, c.value) << c.member;
    }
}

TEST(SourceFromJson, NeedsAnObjectWithAUrl) {
    EXPECT_EQ(SourceFromJson(Json::parse("[1]")).error(), EntryFault::kNotObject);
    EXPECT_EQ(SourceFromJson(Json::parse("{\"bookSourceName\": \"x\"}")).error(),
              EntryFault::kNoUrl);
    // A URL of nothing but white space counts as missing, the same as no member at all.
    EXPECT_EQ(SourceFromJson(Json::parse("{\"bookSourceUrl\": \" \\n\"}")).error(),
              EntryFault::kNoUrl);
}

// Besides members the model does not know, at the top and inside both groups, this holds two known
// ones in unusual form: enabled as a string and ruleSearch as a string of single-quoted JSON. A
// writer that tidied either of them would fail the comparison with the original.
constexpr const char* kWithUnknownFields = R"({
  "bookSourceComment": "// 说明",
  "bookSourceName": "书源",
  "bookSourceType": 0,
  "bookSourceUrl": "http://a",
  "customOrder": 3,
  "enabled": "false",
  "ruleContent": {
    "content": "id.c@html",
    "imageStyle": "FULL"
  },
  "ruleSearch": "{'bookList': 'class.b', 'checkKeyWord': '我的'}",
  "weight": 0
})";

TEST(SourceToJson, WritesAnUnchangedSourceBackAsItWas) {
    const Json original = Json::parse(kWithUnknownFields);
    EXPECT_EQ(SourceToJson(Read(kWithUnknownFields)), original);
}

TEST(SourceToJson, OverlaysOnlyWhatChanged) {
    // The five edits take different paths: enabled replaces a string by a flag, cookieJar adds a
    // missing top-level member, content changes inside an existing object, search.name goes into a
    // group stored as a string, and toc.chapterList needs a group that is not there yet.
    RuleSource source = Read(kWithUnknownFields);
    source.enabled = true;
    source.cookieJar = true;
    source.content.content = "id.text@html";
    source.search.name = "tag.h3@text";
    source.toc.chapterList = "id.list@a";
    const Json written = SourceToJson(source);

    Json expected = Json::parse(kWithUnknownFields);
    expected["enabled"] = true;
    expected["ruleContent"]["content"] = "id.text@html";
    // A group that was a string becomes the object it held, unknown members and all.
    expected["ruleSearch"] =
        Json::parse(R"({"bookList": "class.b", "checkKeyWord": "我的", "name": "tag.h3@text"})");
    expected["ruleToc"] = Json::parse(R"({"chapterList": "id.list@a"})");
    expected["enabledCookieJar"] = true;
    EXPECT_EQ(written, expected);
    // The members keep their order; new ones come last.
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items()) {
        keys.push_back(key);
    }
    // ruleToc comes before enabledCookieJar although cookieJar was set first above: the place of
    // new members is decided by the writer, not by the order of the assignments.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"bookSourceComment", "bookSourceName", "bookSourceType",
                                        "bookSourceUrl", "customOrder", "enabled", "ruleContent",
                                        "ruleSearch", "weight", "ruleToc", "enabledCookieJar"}));
    // And what is written reads back as the changed source.
    Expected<RuleSource, EntryFault> again = SourceFromJson(written);
    ASSERT_TRUE(again.has_value());
    // The source read back carries the written JSON as its original, while the edited one still
    // carries the JSON it was first read from. Making them equal leaves the comparison to the
    // fields.
    again->original = source.original;
    EXPECT_EQ(*again, source);
}

// With no original to lay the fields over, only those that differ from a new source are written.
// enabled appears because false is not its default; the empty rule groups and the type are left
// out.
TEST(SourceToJson, WritesASourceMadeInCodeWithItsFieldsOnly) {
    RuleSource source;
    source.name = "新";
    source.url = "http://a";
    source.search.bookList = "class.b";
    source.enabled = false;
    EXPECT_EQ(SourceToJson(source),
              Json::parse(R"({"bookSourceName": "新", "bookSourceUrl": "http://a",
                              "ruleSearch": {"bookList": "class.b"}, "enabled": false})"));
}

struct FaultCase {
    const char* text;
    const char* reason;
};

// Lines and columns count from 1, and columns count characters. In the third case two spaces, the
// brace, the quoted key of 15 characters, the colon and a space fill 20 columns, so the fault is
// at 21. Text that ends too early is reported one past its last character: "[1, 2" has five, hence
// column 6. Single quotes are refused here, though a rule group held in a string may use them.
const FaultCase kFaults[] = {
    {"", "文件是空的"},
    {" \n\t", "文件是空的"},
    {"[{\"bookSourceUrl\": \"a\"},\n  {\"bookSourceUrl\": 书}]", "第 2 行第 21 列不是合法的 JSON"},
    {"{'bookSourceUrl': 'a'}", "第 1 行第 2 列不是合法的 JSON"},
    {"[1, 2", "第 1 行第 6 列不是合法的 JSON"},
    {"\"text\"", "不是书源对象或书源数组"},
    {"42", "不是书源对象或书源数组"},
    {"[1e400]", "数字超出范围"},
};

TEST(ReadSourceDocument, SaysWhyAFileCannotBeRead) {
    for (const FaultCase& c : kFaults) {
        const Expected<SourceDocument, DocumentFault> document = ReadSourceDocument(c.text);
        ASSERT_FALSE(document.has_value()) << c.text;
        EXPECT_EQ(DocumentFaultText(document.error()), c.reason) << c.text;
    }
}

TEST(ReadSourceDocument, RefusesDeepNestingWithoutRecursion) {
    // The brackets balance, so depth is the only thing wrong with the text. A parser calling
    // itself once per level could exhaust the stack at 100000 levels.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Expected<SourceDocument, DocumentFault> document = ReadSourceDocument(deep);
    ASSERT_FALSE(document.has_value());
    EXPECT_EQ(DocumentFaultText(document.error()), "JSON 嵌套超过 64 层");
}

TEST(ReadSourceDocument, ReadsAnObjectOrAnArrayAndKeepsWhatIsNotASource) {
    // The three leading bytes are the UTF-8 byte order mark. It is skipped on reading and does not
    // come back in the written text.
    const Expected<SourceDocument, DocumentFault> one =
        ReadSourceDocument("\xEF\xBB\xBF{\"bookSourceUrl\": \"http://a\"}");
    ASSERT_TRUE(one.has_value());
    // The flag remembers the outer form, so that a lone object is written back bare and not as an
    // array of one.
    EXPECT_FALSE(one->array);
    ASSERT_EQ(one->entries.size(), 1u);
    EXPECT_EQ(one->entries[0].source->url, "http://a");
    EXPECT_EQ(WriteSourceDocument(*one), "{\n  \"bookSourceUrl\": \"http://a\"\n}\n");

    // The number and the object without a URL stay as entries that hold a problem and no source.
    // The written text below has them in their old places, so saving a file does not drop what
    // could not be read.
    const std::string array =
        "[{\"bookSourceUrl\": \"http://a\"}, 7, {\"bookSourceName\": \"无网址\"}]";
    const Expected<SourceDocument, DocumentFault> many = ReadSourceDocument(array);
    ASSERT_TRUE(many.has_value());
    EXPECT_TRUE(many->array);
    ASSERT_EQ(many->entries.size(), 3u);
    EXPECT_TRUE(many->entries[0].source.has_value());
    EXPECT_EQ(many->entries[1].problem, EntryFault::kNotObject);
    EXPECT_EQ(many->entries[2].problem, EntryFault::kNoUrl);
    EXPECT_EQ(WriteSourceDocument(*many),
              "[\n  {\n    \"bookSourceUrl\": \"http://a\"\n  },\n  7,\n  {\n"
              "    \"bookSourceName\": \"无网址\"\n  }\n]\n");
}

}  // namespace
}  // namespace vazoz::rules
