/*
 * Parses JSON pages under the engine's limits and turns single values into text. The byte limit is
 * checked before parsing, depth and value count during it, so an oversized page stops early
 * instead of being built in full.
 */
#include "sites/rules/engine/json_document.h"

#include <nlohmann/json.hpp>

namespace vazoz::rules {
namespace {

// Thrown from the parser's callback to stop it at a limit.
struct JsonLimit {
    std::string reason;
};

}  // namespace

bool LooksLikeJson(std::string_view text) {
    // The three bytes of a UTF-8 byte order mark are skipped along with the blanks.
    const std::size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    return first != std::string_view::npos && (text[first] == '{' || text[first] == '[');
}

Expected<std::shared_ptr<const Json>, RuleError> ParseJson(std::string_view text,
                                                           const Limits& limits) {
    if (text.size() > limits.maxPageBytes) {
        return Unexpected(
            RuleError{RuleFailure::kTooLarge,
                      "页面超过 " + std::to_string(limits.maxPageBytes >> 20) + " MB"});
    }
    std::size_t values = 0;
    // Called by the parser as it goes; returning true keeps the value. Keys and closing brackets
    // are not counted: {"a":[1,2]} makes 4 values, the object, the array and two numbers.
    const auto watch = [&](int depth, Json::parse_event_t event, Json&) {
        if (depth > limits.maxDepth) {
            throw JsonLimit{"JSON 嵌套超过 " + std::to_string(limits.maxDepth) + " 层"};
        }
        if (event == Json::parse_event_t::value || event == Json::parse_event_t::object_start ||
            event == Json::parse_event_t::array_start) {
            if (++values > limits.maxNodes) {
                throw JsonLimit{"JSON 超过 " + std::to_string(limits.maxNodes) + " 个值"};
            }
        }
        return true;
    };
    try {
        auto value = std::make_shared<Json>(Json::parse(text.begin(), text.end(), watch));
        return std::shared_ptr<const Json>(std::move(value));
    } catch (const JsonLimit& limit) {
        return Unexpected(RuleError{RuleFailure::kTooLarge, limit.reason});
    } catch (const nlohmann::json::exception& error) {
        return Unexpected(
            RuleError{RuleFailure::kBadPage, std::string("JSON 无法读取（") + error.what() + "）"});
    }
}

std::string JsonText(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return value.get_ref<const std::string&>();
        case Json::value_t::null:
        case Json::value_t::discarded:
            return {};
        default:
            // Compact, on one line; with `replace`, invalid UTF-8 becomes the replacement
            // character instead of throwing.
            return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

}  // namespace vazoz::rules
