// JSON as source files and rule options hold it, through nlohmann-json: strict JSON with a
// bound on nesting for files, JSON written with single quotes for the options and headers
// that people write by hand, and the community's pretty-printed form (2-space indent).
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/expected.h"

namespace vazoz::rules {

using Json = nlohmann::ordered_json;  // keeps the members in the order the file has them

// Deeper nesting than this is refused: a source is three levels deep, and a bound keeps a
// hostile file from costing unbounded memory and recursion in later copies and writes.
inline constexpr int kMaxJsonDepth = 64;

struct JsonFault {
    enum Kind { kSyntax, kTooDeep, kNumber } kind = kSyntax;
    size_t byte = 0;  // 1-based position of the fault in the text; 0 when unknown
};

Expected<Json, JsonFault> ParseJson(std::string_view text);

// `text` with every single-quoted string written as a double-quoted one ('a"b' -> "a\"b");
// double-quoted strings and everything else stay as they are.
std::string DoubleQuoted(std::string_view text);

// ParseJson of DoubleQuoted(text); nothing when that is not JSON either.
std::optional<Json> ParseLooseJson(std::string_view text);

// The value with a 2-space indent, as the community's files are written; text that is not
// UTF-8 has its bad bytes replaced by U+FFFD rather than failing the write.
std::string PrettyJson(const Json& value);
// The value on one line, for keeping it as text.
std::string CompactJson(const Json& value);

}  // namespace vazoz::rules
