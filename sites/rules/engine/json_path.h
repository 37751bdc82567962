// JSONPath over nlohmann-json values, as rule files write it: `$.a.b`, `$['a']`, `$.*`, `$[0]`,
// `$[-1]`, `$[0,2]`, `$[1:3]`, `$[::2]`, `$..name`, `$..*`, and filters `[?(@.x)]`,
// `[?(@.x == 'v')]` (also `!=`, `<`, `<=`, `>`, `>=`, `&&`, `||`, `!`). A path without `$`
// starts at the value itself, as `a.b` means `$.a.b`.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "sites/rules/engine/json_document.h"
#include "sites/rules/engine/rule_budget.h"
#include "sites/rules/engine/rule_error.h"

namespace vazoz::rules {

namespace detail {
struct JsonPathSegment;
}

class JsonPath {
  public:
    static Expected<JsonPath, RuleError> Parse(std::string_view path);

    // Appends the values the path selects from `root`, in document order. Throws RuleException
    // when `budget` runs out.
    void Select(const Json& root, std::vector<const Json*>& out, Budget& budget) const;

    // True when the path names at most one value (no `*`, `..`, slice, filter or index list):
    // such a path that ends on an array stands for the array's items in a list rule.
    bool Definite() const { return definite_; }

  private:
    std::shared_ptr<const std::vector<detail::JsonPathSegment>> segments_;
    bool definite_ = true;
};

}  // namespace vazoz::rules
