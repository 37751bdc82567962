// What a source keeps of one novel from call to call: a rule source's `@put` values, which its
// `@get` reads on a later page. They belong to the novel from its search hit on, live as long
// as the novel's job, and the bookshelf keeps them with the novel (as VariablesText) for its
// next update. The program's own sites keep none.
//
// The workers of one novel's chapters share one object: each call takes a snapshot, runs on
// it, and keeps only what it changed.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace vazoz {

// UTF-8 names and values.
using VariableValues = std::map<std::string, std::string, std::less<>>;

class NovelVariables {
  public:
    NovelVariables() = default;
    explicit NovelVariables(VariableValues values) : values_(std::move(values)) {}
    NovelVariables(const NovelVariables&) = delete;
    NovelVariables& operator=(const NovelVariables&) = delete;

    VariableValues Snapshot() const;
    // Puts every value `after` holds that `before` (the snapshot a call began with) did not
    // hold as it is: two calls at once keep each other's puts.
    void Keep(const VariableValues& before, const VariableValues& after);
    // True once Keep changed a value.
    bool Changed() const;

  private:
    mutable std::mutex mutex_;
    VariableValues values_;
    bool changed_ = false;
};

// The values as the bookshelf keeps them: a JSON object of strings; empty for none.
std::string VariablesText(const VariableValues& values);
// The values of such a text; none for an empty text or one that is not such an object.
VariableValues VariablesOfText(std::string_view text);

}  // namespace vazoz
