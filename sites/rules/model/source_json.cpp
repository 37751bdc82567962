/*
 * Wraps the JSON library so that its exceptions become fault values. Text passes the depth check
 * before it is parsed, and the loose form is first rewritten to double quotes and then takes the
 * same path. Both writers replace bad UTF-8 and leave other non-ASCII characters unescaped.
 */
#include "sites/rules/model/source_json.h"

#include <algorithm>

namespace vazoz::rules {
namespace {

// The deepest nesting of arrays and objects in the text, strings skipped; found before parsing,
// so that the parser never builds a document deeper than the bound.
int Depth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // Steps over the escaped character, so that \" does not end the string.
                i += text[i] == '\\' ? 1 : 0;
            }
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            // A surplus closer can make this negative, which does no harm: the parser stops at
            // that same closer.
            --depth;
        }
    }
    return deepest;
}

}  // namespace

Expected<Json, JsonFault> ParseJson(std::string_view text) {
    if (Depth(text) > kMaxJsonDepth) {
        return Unexpected(JsonFault{JsonFault::kTooDeep, 0});
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
        // parse_error derives from exception, so it must be caught first, or syntax faults would
        // be reported as numbers.
        return Unexpected(JsonFault{JsonFault::kSyntax, error.byte});
    } catch (const Json::exception&) {
        return Unexpected(JsonFault{JsonFault::kNumber, 0});  // a number out of range
    }
}

std::string DoubleQuoted(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // A double-quoted string is copied as it is, escapes included.
            const size_t start = i++;
            while (i < text.size() && text[i] != '"') {
                i += text[i] == '\\' ? 2 : 1;
            }
            // In an unclosed string `i` ends at or past the end of the text; min keeps the copy
            // within it.
            out.append(text.substr(start, std::min(i, text.size() - 1) - start + 1));
        } else if (c == '\'') {
            out += '"';
            for (++i; i < text.size() && text[i] != '\''; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    // JSON has no \' escape, so the backslash is dropped; other escapes are copied
                    // as a pair.
                    if (text[i + 1] == '\'') {
                        out += '\'';
                    } else {
                        out.append(text.substr(i, 2));
                    }
                    ++i;
                } else if (text[i] == '"') {
                    out += "\\\"";
                } else {
                    out += text[i];
                }
            }
            // An unclosed string stays unclosed, so that parsing fails instead of accepting
            // cut-off text.
            if (i < text.size()) {
                out += '"';
            }
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<Json> ParseLooseJson(std::string_view text) {
    // The fault is dropped: its position would refer to the rewritten text, not to the caller's.
    Expected<Json, JsonFault> parsed = ParseJson(DoubleQuoted(text));
    if (!parsed) {
        return std::nullopt;
    }
    return std::move(parsed).value();
}

std::string PrettyJson(const Json& value) {
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::string CompactJson(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace vazoz::rules
