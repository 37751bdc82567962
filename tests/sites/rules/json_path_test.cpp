// JSONPath: each form over one value.
#include "sites/rules/engine/json_path.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/sites/rules/rule_cases.h"

namespace vazoz::rules {
namespace {

using namespace vazoz::rules::test;

constexpr std::string_view kStore = R"({
  "store": {
    "book": [
      {"title": "A", "price": 8, "tags": ["x", "y"]},
      {"title": "B", "price": 12, "isbn": "1"},
      {"title": "C", "price": 9, "author": {"name": "甲"}}
    ],
    "bike": {"color": "red", "name": "车"}
  },
  "name": "店", "n": 1.5, "ok": true, "none": null, "key with space": "k"
})";

TEST(JsonPath, Cases) {
    const auto store = ParseJson(kStore, Limits{});
    ASSERT_TRUE(store.has_value());
    const struct {
        const char* path;
        const char* want;  // the selected values as text, joined by "|"
    } cases[] = {
        {"$.name", "店"},
        {"name", "店"},
        {"$['name']", "店"},
        {"$[\"key with space\"]", "k"},
        {"key with space", "k"},
        {"$.store.book[0].title", "A"},
        {"store.book[0].title", "A"},
        {"$.store.book[-1].title", "C"},
        {"$.store.book[0,2].title", "A|C"},
        {"$.store.book[1:].title", "B|C"},
        {"$.store.book[:2].title", "A|B"},
        {"$.store.book[-2:].title", "B|C"},
        {"$.store.book[::2].title", "A|C"},
        {"$.store.book[::-1].title", "C|B|A"},
        {"$.store.book[*].title", "A|B|C"},
        {"$.store.book.[*].title", "A|B|C"},
        {"$.store.book.*.title", "A|B|C"},
        {"$.store.book[0].tags[*]", "x|y"},
        {"$.store.bike.*", "red|车"},
        {"$..title", "A|B|C"},
        {"$..name", "店|甲|车"},
        {"$.store..name", "甲|车"},
        {"$..book[1].title", "B"},
        {"$..*.color", "red"},
        {"$.store.book[?(@.isbn)].title", "B"},
        {"$.store.book[?(!@.isbn)].title", "A|C"},
        {"$.store.book[?(@.price < 10)].title", "A|C"},
        {"$.store.book[?(@.price >= 9)].title", "B|C"},
        {"$.store.book[?(@.title == 'C')].price", "9"},
        {"$.store.book[?(@.title=='C')].author.name", "甲"},
        {"$.store.book[?(@.title != 'C' && @.price > 10)].title", "B"},
        {"$.store.book[?(@.title == 'A' || @.title == \"B\")].title", "A|B"},
        {"$.store.book[?(@.author.name == '甲')].title", "C"},
        {"$.store.book[?(@.price == $.store.book[0].price)].title", "A"},
        {"$.n", "1.5"},
        {"$.ok", "true"},
        {"$.none", ""},
        {"$.missing", ""},
        {"$.name.deeper", ""},
        {"$.store.book[7].title", ""},
        {"$.store.bike[0]", ""},
        {"$.store.bike.color", "red"},
        {"$.store.bike.color.", "red"},
        {"$.store.bike", "{\"color\":\"red\",\"name\":\"车\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto path = JsonPath::Parse(c.path);
        ASSERT_TRUE(path.has_value()) << path.error().reason;
        Limits limits;
        Budget budget(limits);
        std::vector<const Json*> values;
        path->Select(**store, values, budget);
        std::vector<std::string> texts;
        for (const Json* value : values) {
            texts.push_back(JsonText(*value));
        }
        EXPECT_EQ(Joined(texts), c.want);
    }
}

TEST(JsonPath, DefinitePaths) {
    const struct {
        const char* path;
        bool definite;
    } cases[] = {
        {"$.a.b[0]", true},  {"$['a']", true},   {"$.a[*]", false},      {"$..a", false},
        {"$.a[0,1]", false}, {"$.a[1:]", false}, {"$.a[?(@.x)]", false}, {"$.a.*", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto path = JsonPath::Parse(c.path);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(path->Definite(), c.definite);
    }
}

TEST(JsonPath, RefusesWhatItCannotRead) {
    for (const char* path :
         {"$.a[", "$.a[?(@.x", "$.a[1:2:0]", "$.a[x,1]", "$['a", "$..", "$.a[?(@.x == )]", "$x"}) {
        SCOPED_TRACE(path);
        auto parsed = JsonPath::Parse(path);
        ASSERT_FALSE(parsed.has_value());
        EXPECT_EQ(parsed.error().failure, RuleFailure::kSyntax);
    }
}

}  // namespace
}  // namespace vazoz::rules
