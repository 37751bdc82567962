#include "sites/novel_variables.h"

#include <nlohmann/json.hpp>

namespace vazoz {

VariableValues NovelVariables::Snapshot() const {
    const std::lock_guard lock(mutex_);
    return values_;
}

void NovelVariables::Keep(const VariableValues& before, const VariableValues& after) {
    const std::lock_guard lock(mutex_);
    for (const auto& [name, value] : after) {
        const auto was = before.find(name);
        if (was != before.end() && was->second == value) {
            continue;
        }
        std::string& kept = values_[name];
        changed_ = changed_ || kept != value;
        kept = value;
    }
}

bool NovelVariables::Changed() const {
    const std::lock_guard lock(mutex_);
    return changed_;
}

std::string VariablesText(const VariableValues& values) {
    if (values.empty()) {
        return {};
    }
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [name, value] : values) {
        object[name] = value;
    }
    // A value that is not UTF-8 is written with U+FFFD in its place instead of failing.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

VariableValues VariablesOfText(std::string_view text) {
    VariableValues values;
    if (text.empty()) {
        return values;
    }
    const nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
    if (!object.is_object()) {
        return values;
    }
    for (const auto& [name, value] : object.items()) {
        if (value.is_string()) {
            values.emplace(name, value.get<std::string>());
        }
    }
    return values;
}

}  // namespace vazoz
