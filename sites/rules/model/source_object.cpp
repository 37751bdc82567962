/*
 * Turns a source's JSON object into a RuleSource and back while keeping what the model does not
 * know. Reading walks the SourceFields table and converts values leniently, so a value of the
 * wrong kind gives a default instead of a fault. Writing runs the same reader over the stored
 * original and overwrites only what differs from that reading. Both directions rely on Read giving
 * equal results for equal objects, and on the table keeping the fields of one group side by side.
 */
#include "sites/rules/model/source_object.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include "sites/rules/model/source_json.h"
#include "sites/rules/model/source_text.h"

namespace vazoz::rules {
namespace {

std::string LooseText(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number() || value.is_boolean()) {
        return CompactJson(value);
    }
    return {};
}

// A flag as sources write it: a boolean, a number, or a text ("false", "0", "no" and "off"
// are false); `absent` when the member is missing or of another kind.
bool LooseFlag(const Json* value, bool absent) {
    if (value == nullptr) {
        return absent;
    }
    if (value->is_boolean()) {
        return value->get<bool>();
    }
    if (value->is_number()) {
        return value->get<double>() != 0;
    }
    if (value->is_string()) {
        // " OFF " becomes "off" and is false. A text outside the list is true, the empty one
        // included, even where `absent` is false.
        const std::string text = Lower(Trimmed(value->get<std::string>()));
        static constexpr std::array<std::string_view, 4> kFalse = {"false", "0", "no", "off"};
        return std::find(kFalse.begin(), kFalse.end(), text) == kFalse.end();
    }
    return absent;
}

int LooseType(const Json* value) {
    // is_number_integer() also holds for unsigned values, so those are left to the next branch. A
    // number outside the range of int falls through to kTextSource instead of being cut down by
    // the cast.
    if (value != nullptr && value->is_number_integer() && !value->is_number_unsigned() &&
        value->get<std::int64_t>() >= INT32_MIN && value->get<std::int64_t>() <= INT32_MAX) {
        return static_cast<int>(value->get<std::int64_t>());
    }
    if (value != nullptr && value->is_number_unsigned() &&
        value->get<std::uint64_t>() <= INT32_MAX) {
        return static_cast<int>(value->get<std::uint64_t>());
    }
    if (value != nullptr && value->is_string()) {
        const std::string text = value->get<std::string>();
        // At most nine digits, so the largest value is 999999999, which fits an int, and std::stoi
        // cannot throw. "02" gives 2; "-1" and " 1" are not all digits and give kTextSource.
        if (!text.empty() && text.size() < 10 &&
            std::all_of(text.begin(), text.end(),
                        [](unsigned char c) { return std::isdigit(c) != 0; })) {
            return std::stoi(text);
        }
    }
    return kTextSource;
}

long long LooseMilliseconds(const Json* value) {
    if (value != nullptr && value->is_number_integer()) {
        // An unsigned value above INT64_MAX is capped there, because the plain cast would turn it
        // negative.
        return value->is_number_unsigned() ? static_cast<long long>(std::min<std::uint64_t>(
                                                 value->get<std::uint64_t>(), INT64_MAX))
                                           : value->get<std::int64_t>();
    }
    return kUnknownRespondTime;
}

// The pointer leads into `object`, so it holds only while that object lives and is not changed.
const Json* Member(const Json& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// The rule group `key` of the object as an object; null when there is none.
Json GroupObject(const Json& object, std::string_view key) {
    const Json* group = Member(object, key);
    if (group == nullptr) {
        return nullptr;
    }
    if (group->is_object()) {
        return *group;
    }
    if (group->is_string()) {
        std::optional<Json> parsed = ParseLooseJson(group->get<std::string>());
        if (parsed && parsed->is_object()) {
            return std::move(*parsed);
        }
    }
    return nullptr;
}

std::string FieldText(const Json& object, const SourceField& field) {
    const Json* value = Member(object, field.key);
    if (value == nullptr) {
        return {};
    }
    if (field.key == "header" && value->is_object()) {
        return CompactJson(*value);
    }
    return LooseText(*value);
}

// The source as read from `object`, which holds no usable source when its URL is missing.
RuleSource Read(const Json& object) {
    RuleSource source;
    std::string_view openGroup;
    Json group;
    for (const SourceField& field : SourceFields()) {
        if (field.group.empty()) {
            field.at(source) = FieldText(object, field);
            continue;
        }
        // A group held as a string has to be parsed, so it is fetched once, when its first field
        // comes up, and kept for the fields that follow. A null group leaves its fields as empty
        // texts.
        if (field.group != openGroup) {
            openGroup = field.group;
            group = GroupObject(object, field.group);
        }
        if (group.is_object()) {
            field.at(source) = FieldText(group, field);
        }
    }
    source.type = LooseType(Member(object, "bookSourceType"));
    source.respondTime = LooseMilliseconds(Member(object, "respondTime"));
    source.enabled = LooseFlag(Member(object, "enabled"), true);
    source.cookieJar = LooseFlag(Member(object, "enabledCookieJar"), false);
    return source;
}

}  // namespace

std::string EntryFaultText(EntryFault fault) {
    switch (fault) {
        case EntryFault::kNotObject:
            return "不是 JSON 对象";
        case EntryFault::kNoUrl:
            return "没有 bookSourceUrl";
        case EntryFault::kRepeated:
            return "bookSourceUrl 与前面的书源相同";
    }
    return {};
}

// Leaves `original` empty; SourceToJson needs it filled in to keep the fields the model does not
// know.
Expected<RuleSource, EntryFault> SourceFieldsFromJson(const Json& object) {
    if (!object.is_object()) {
        return Unexpected(EntryFault::kNotObject);
    }
    RuleSource source = Read(object);
    if (IsBlank(source.url)) {
        return Unexpected(EntryFault::kNoUrl);
    }
    return source;
}

Expected<RuleSource, EntryFault> SourceFromJson(const Json& object) {
    Expected<RuleSource, EntryFault> source = SourceFieldsFromJson(object);
    if (source) {
        source->original = CompactJson(object);
    }
    return source;
}

Json SourceToJson(const RuleSource& source) {
    // Without a readable original the result starts as an empty object. `asRead` then holds only
    // defaults, so just the fields that differ from a default are written.
    Json object = Json::object();
    if (Expected<Json, JsonFault> original = ParseJson(source.original);
        original && original->is_object()) {
        object = std::move(original).value();
    }
    // Comparing with a fresh lenient reading, not with the raw JSON, keeps odd but unchanged
    // values in their own form: a name stored as the number 12 reads as "12", equals the source's
    // "12" and stays a number.
    const RuleSource asRead = Read(object);
    std::string_view openGroup;
    Json group;
    // Puts the working copy of a group back under its key and resets it to null, the sign that no
    // copy has been taken. A group without changes never gets a copy and is not touched.
    auto closeGroup = [&] {
        if (!openGroup.empty() && group.is_object()) {
            object[std::string(openGroup)] = std::move(group);
        }
        group = nullptr;
    };
    for (const SourceField& field : SourceFields()) {
        if (field.group != openGroup) {
            closeGroup();
            openGroup = field.group;
        }
        const std::string& value = field.read(source);
        if (value == field.read(asRead)) {
            continue;
        }
        if (field.group.empty()) {
            object[std::string(field.key)] = value;
            continue;
        }
        // The copy is taken at the first changed field. A group that was a string holding JSON is
        // thus written back as an object, but only if one of its rules changed.
        if (!group.is_object()) {
            group = GroupObject(object, field.group);
            if (!group.is_object()) {
                group = Json::object();
            }
        }
        // A rule that was cleared is written as an empty string; its key is not removed.
        group[std::string(field.key)] = value;
    }
    // The loop closes a group only when the next one begins, so the last group has to be closed
    // here or its changes would be lost.
    closeGroup();
    if (source.type != asRead.type) {
        object["bookSourceType"] = source.type;
    }
    if (source.respondTime != asRead.respondTime) {
        object["respondTime"] = source.respondTime;
    }
    if (source.enabled != asRead.enabled) {
        object["enabled"] = source.enabled;
    }
    if (source.cookieJar != asRead.cookieJar) {
        object["enabledCookieJar"] = source.cookieJar;
    }
    return object;
}

}  // namespace vazoz::rules
