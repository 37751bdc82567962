// The request headers of sources, as people write them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sites/rules/model/source_header.h"

namespace vazoz::rules {
namespace {

using Headers = std::vector<HttpHeader>;

// Headers is a vector, so a case states the order of the headers as well as their names and
// values.
struct HeaderCase {
    const char* text;
    Headers headers;
};

// Blank text is no fault and gives an empty list. Numbers and booleans become their text, strings
// are trimmed, and a member holding an object or null is dropped while its neighbours stay. Quotes
// may be single or double.
const HeaderCase kHeaders[] = {
    {"", {}},
    {" \n", {}},
    {"{\"User-Agent\": \"Mozilla/5.0\", \"Referer\": \"http://a/\"}",
     {{"User-Agent", "Mozilla/5.0"}, {"Referer", "http://a/"}}},
    {"{\n    'User-Agent': 'Mozilla/5.0 (X11)',\n    \"Cookie\":\"0\"\n}",
     {{"User-Agent", "Mozilla/5.0 (X11)"}, {"Cookie", "0"}}},
    {"{'a': 'it\\'s', 'b': 'say \"hi\"'}", {{"a", "it's"}, {"b", "say \"hi\""}}},
    {"{\"X-Page\": 2, \"X-Flag\": true, \"X-Obj\": {\"a\": 1}, \"X-Null\": null}",
     {{"X-Page", "2"}, {"X-Flag", "true"}}},
    {"{\"X\": \"  padded  \"}", {{"X", "padded"}}},
    // Members that would let a source write header lines of its own are left out.
    {"{\"X\": \"a\\r\\nInjected: 1\", \"Bad Name\": \"b\", \"\": \"c\", \"Ok\": \"d\"}",
     {{"Ok", "d"}}},
};

TEST(ParseHeaders, ReadsTheObjectAndLeavesOutWhatIsUnsafe) {
    for (const HeaderCase& c : kHeaders) {
        const Expected<Headers, HeaderFault> headers = ParseHeaders(c.text);
        ASSERT_TRUE(headers.has_value()) << c.text;
        EXPECT_EQ(*headers, c.headers) << c.text;
    }
}

// Single quotes pass, but an unquoted key, "=" for ":" or an array does not. Each of these texts
// yields the one fault.
TEST(ParseHeaders, SaysWhenTheTextIsNoObject) {
    for (const char* text : {"Mozilla/5.0 (Windows NT 10.0)", "User-Agent: Mozilla/5.0",
                             "{\"type\"=\"app\"}", "[\"a\"]", "{User-Agent: x}"}) {
        const Expected<Headers, HeaderFault> headers = ParseHeaders(text);
        ASSERT_FALSE(headers.has_value()) << text;
        EXPECT_EQ(HeaderFaultText(headers.error()), "不是 JSON 对象，不发送");
    }
}

TEST(MergeHeaders, ReplacesByNameInAnyCaseAndAddsTheRest) {
    const Headers merged =
        MergeHeaders({{"User-Agent", "A"}, {"Cookie", "1"}, {"user-agent", "A2"}},
                     {{"USER-AGENT", "B"}, {"Referer", "r"}});
    // Both spellings of User-Agent give way to the single override, which takes the place of the
    // first and keeps its own spelling. Cookie stays, and Referer goes to the end.
    EXPECT_EQ(merged, (Headers{{"USER-AGENT", "B"}, {"Cookie", "1"}, {"Referer", "r"}}));
    EXPECT_TRUE(HasHeader(merged, "referer"));
    EXPECT_FALSE(HasHeader(merged, "Content-Type"));
}

}  // namespace
}  // namespace vazoz::rules
